/*
 * Tests the scene tree: transforms across parents, lookups by name, path and component type, and
 * handles to destroyed objects. Small marker behaviours are attached to nodes so that searches
 * have something to find. A large table of tree changes checks that a type search, whose result
 * the world keeps, is never out of date: the search runs once before the change and again after
 * it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/World.h"

using namespace eng;

namespace {

class Marker : public Behaviour {
    ENG_CLASS(Marker)
};
class SubMarker : public Marker {
    ENG_CLASS(SubMarker)
  public:
    // Naming Marker as the base is what lets a search for Marker return a SubMarker as well, which
    // several tests below count on.
    static void Describe(ClassBuilder<SubMarker>& c) { c.base<Marker>(); }
};

void ExpectNear(Vec3 a, Vec3 b) {
    // Rotation goes through floating-point sine and cosine, so positions are compared within 1e-4
    // and not exactly.
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

// Searches the world as it goes inactive, in the middle of the change.
class SearchingMarker : public Marker {
    ENG_CLASS(SearchingMarker)
  public:
    static void Describe(ClassBuilder<SearchingMarker>& c) { c.base<Marker>(); }
    // The result is dropped on purpose. What matters is that a search made here, while the node is
    // halfway to inactive, must not leave a stale list for later searches.
    void OnDisable() override { World::Current().FindObjectsOfType<Marker>(); }
};

class SceneNodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterCoreClasses();
        ClassRegistry::Register<Marker>();
        ClassRegistry::Register<SubMarker>();
        ClassRegistry::Register<SearchingMarker>();
    }
    World world;
};

TEST_F(SceneNodeTest, WorldTransformAndReparentingKeepWorldPose) {
    SceneNode* a = world.ActiveScene().CreateNode("a");
    a->SetLocalPosition({10, 0, 0});
    a->SetLocalRotation(90);
    a->SetLocalScale({2, 2, 1});
    SceneNode* b = a->CreateChild("b");
    b->SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1, 0) becomes (2, 0), turns by 90 degrees into (0,
    // 2), and moves by (10, 0) to (10, 2).
    ExpectNear(b->GetPosition(), {10, 2, 0});
    EXPECT_FLOAT_EQ(b->GetRotation(), 90);

    SceneNode* c = world.ActiveScene().CreateNode("c");
    c->SetLocalPosition({-5, 5, 0});
    b->SetParent(c);
    ExpectNear(b->GetPosition(), {10, 2, 0});
    EXPECT_FLOAT_EQ(b->GetRotation(), 90);
    ExpectNear(b->GetLossyScale(), {2, 2, 1});
    // The new parent has no rotation or scale, so the local position is the difference: (10, 2) -
    // (-5, 5) = (15, -3).
    ExpectNear(b->GetLocalPosition(), {15, -3, 0});

    // A null parent makes the node a root of the scene, where local and world position are the
    // same.
    b->SetParent(nullptr);
    ExpectNear(b->GetLocalPosition(), {10, 2, 0});
    EXPECT_EQ(world.ActiveScene().FindPath("b"), b);
    b->SetPosition({0, 0, 0});
    ExpectNear(b->GetPosition(), {0, 0, 0});
}

TEST_F(SceneNodeTest, FindsChildrenByIndexNameAndPathAndComponentsInOrder) {
    SceneNode* root = world.ActiveScene().CreateNode("root");
    SceneNode* a = root->CreateChild("a");
    SceneNode* off = root->CreateChild("off");
    off->SetActive(false);
    SceneNode* deep = a->CreateChild("deep");
    // The deeper marker is added before the shallower one, so the expected order below can come
    // from the tree and not from the order of creation.
    auto* m1 = deep->AddComponent<SubMarker>();
    auto* m0 = a->AddComponent<Marker>();
    auto* hidden = off->AddComponent<Marker>();
    EXPECT_EQ(root->GetChild(1), off);
    // An index past the end gives null, as does a path with a missing part.
    EXPECT_EQ(root->GetChild(5), nullptr);
    EXPECT_EQ(root->Find("a/deep"), deep);
    EXPECT_EQ(root->Find("a/missing"), nullptr);
    EXPECT_EQ(world.Find("deep"), deep);
    EXPECT_EQ(world.Find("root/a/deep"), deep);
    EXPECT_EQ(world.Find("off"), nullptr) << "finding by name sees active nodes only";

    EXPECT_EQ(root->GetComponentInChildren<Marker>(), m0) << "depth first, shallow first along a branch";
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{m0, m1}));
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{m0, m1, hidden}));
    EXPECT_EQ(deep->GetComponentInParent<Marker>(), m1) << "the node itself first";
    EXPECT_EQ(deep->GetComponentsInParent<Marker>(), (std::vector<Marker*>{m1, m0}));
    // The match works one way: a search for the derived class does not return a plain Marker.
    EXPECT_EQ(a->GetComponent<SubMarker>(), nullptr);
    // The marker on the inactive node is left out; m0 and m1 remain.
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 2u);
}

// The world keeps what a search of its tree found; every kind of change must show in the next one.
TEST_F(SceneNodeTest, FindObjectsOfTypeSeesEveryChangeOfTheTree) {
    struct Tree {
        World& world;
        SceneNode *a, *b, *c;
        Marker* onC;
    };
    struct Case {
        const char* change;
        std::function<void(Tree&)> make;
        std::vector<std::string> found; // the nodes of the markers, in order
    };
    // Before every change the tree is root "a" with child "b", then root "c", one marker on each
    // node. The expected names follow the tree depth first, roots in order, so moving "b" to the
    // roots puts it last: a, c, b.
    const std::vector<Case> cases = {
        {"nothing", [](Tree&) {}, {"a", "b", "c"}},
        {"a component added", [](Tree& t) { t.a->AddComponent<Marker>(); }, {"a", "a", "b", "c"}},
        {"a node made inactive", [](Tree& t) { t.b->SetActive(false); }, {"a", "c"}},
        {"an ancestor made inactive", [](Tree& t) { t.a->SetActive(false); }, {"c"}},
        {"made active again",
         [](Tree& t) {
             t.b->SetActive(false);
             // Searching between the two changes makes the world keep the list without "b";
             // activating it again must discard that list.
             t.world.FindObjectsOfType<Marker>();
             t.b->SetActive(true);
         },
         {"a", "b", "c"}},
        {"searched from OnDisable as its node goes inactive",
         [](Tree& t) {
             t.c->AddComponent<SearchingMarker>();
             t.c->SetActive(false);
         },
         {"a", "b"}},
        {"a node moved under another", [](Tree& t) { t.b->SetParent(t.c); }, {"a", "c", "b"}},
        {"a node moved to the roots", [](Tree& t) { t.b->SetParent(nullptr); }, {"a", "c", "b"}},
        {"roots reordered", [](Tree& t) { t.c->SetSiblingIndex(0); }, {"c", "a", "b"}},
        {"a child added",
         [](Tree& t) { t.c->CreateChild("d")->AddComponent<Marker>(); },
         {"a", "b", "c", "d"}},
        {"a root added",
         [](Tree& t) { t.world.ActiveScene().CreateNode("d")->AddComponent<Marker>(); },
         {"a", "b", "c", "d"}},
        {"a node destroyed at the end of the frame",
         [](Tree& t) {
             Object::Destroy(t.b);
             // Destroy has only marked the node so far. This search may be remembered, so the
             // removal in EndFrame has to invalidate it too.
             t.world.FindObjectsOfType<Marker>();
             t.world.EndFrame();
         },
         {"a", "c"}},
        {"a component destroyed", [](Tree& t) { t.world.DestroyImmediate(t.onC); }, {"a", "b"}},
        {"kept across scenes, the rest unloaded",
         [](Tree& t) {
             t.world.DontDestroyOnLoad(t.c);
             t.world.FindObjectsOfType<Marker>();
             t.world.ReplaceScenes(std::make_unique<Scene>("next"));
         },
         {"c"}},
        {"a scene added",
         [](Tree& t) {
             auto next = std::make_unique<Scene>("next");
             // The scene is filled before it joins the world, so AddScene itself must make the new
             // marker visible to the next search.
             next->CreateNode("d")->AddComponent<Marker>();
             t.world.FindObjectsOfType<Marker>();
             t.world.AddScene(std::move(next), false);
         },
         {"a", "b", "c", "d"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.change);
        World w;
        // Braced initialisers run from left to right, so "a" is created before "c" and comes first
        // among the roots. The null members are filled in below.
        Tree t{w, w.ActiveScene().CreateNode("a"), nullptr, w.ActiveScene().CreateNode("c"), nullptr};
        t.a->AddComponent<Marker>();
        t.b = t.a->CreateChild("b");
        t.b->AddComponent<SubMarker>();
        t.onC = t.c->AddComponent<Marker>();
        // This is more than a check of the setup: it fills the kept result, so the change that
        // follows has something to invalidate.
        ASSERT_EQ(w.FindObjectsOfType<Marker>().size(), 3u);
        k.make(t);
        std::vector<std::string> found;
        for (Marker* m : w.FindObjectsOfType<Marker>())
            found.push_back(m->Node()->GetName());
        EXPECT_EQ(found, k.found);
    }
}

TEST_F(SceneNodeTest, HandlesReadEmptyOnlyAfterTheEndOfTheFrame) {
    SceneNode* n = world.ActiveScene().CreateNode("n");
    auto* m = n->CreateChild("kid")->AddComponent<Marker>();
    Ref<SceneNode> node(n);
    Ref<Marker> comp(m);
    // A copy is taken so that the test sees it go empty along with the others.
    Ref<Marker> copy = comp;
    Object::Destroy(n);
    Object::Destroy(n); // twice is harmless
    EXPECT_TRUE(node);
    EXPECT_TRUE(comp);
    // Destruction is carried out here, for the child and its component as well as the node; until
    // then the handles still read as set.
    world.EndFrame();
    EXPECT_FALSE(node);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(copy == Ref<Marker>()) << "a handle to a destroyed object equals an empty one";
    // A new object may reuse the slot; the old handle must not see it.
    SceneNode* again = world.ActiveScene().CreateNode("again");
    EXPECT_FALSE(node);
    EXPECT_TRUE(Ref<SceneNode>(again));
}

} // namespace
