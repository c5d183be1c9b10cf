/*
 * Checks the node tree of a world: how poses combine and survive a change of parent, how nodes and
 * components are looked up, and when handles to destroyed objects turn empty. The tests build
 * small trees in the active scene, with two marker components, one derived from the other, to tell
 * lookups by type apart.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"

using namespace eng;

namespace {

class Marker : public Behaviour {
    ENG_CLASS(Marker)
};
class SubMarker : public Marker {
    ENG_CLASS(SubMarker)
  public:
    // Tells the registry about the base class. Lookups for Marker are expected to return SubMarker
    // components too, while a lookup for SubMarker passes over a plain Marker.
    static void Describe(ClassBuilder<SubMarker>& c) { c.base<Marker>(); }
};

void ExpectNear(Vec3 a, Vec3 b) {
    // Turning by an angle leaves rounding errors, so the axes are compared within a tolerance.
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

class SceneNodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Runs before each test, so the registry must accept the same classes again.
        RegisterCoreClasses();
        ClassRegistry::Register<Marker>();
        ClassRegistry::Register<SubMarker>();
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
    // The offset (1,0) is doubled by a's scale, turned 90 degrees to (0,2) and added to a's
    // position (10,0).
    ExpectNear(b->GetPosition(), {10, 2, 0});
    EXPECT_FLOAT_EQ(b->GetRotation(), 90);

    SceneNode* c = world.ActiveScene().CreateNode("c");
    c->SetLocalPosition({-5, 5, 0});
    b->SetParent(c);
    ExpectNear(b->GetPosition(), {10, 2, 0});
    EXPECT_FLOAT_EQ(b->GetRotation(), 90);
    ExpectNear(b->GetLossyScale(), {2, 2, 1});
    // World (10,2) minus c's position (-5,5); c is neither turned nor scaled, so nothing else
    // enters.
    ExpectNear(b->GetLocalPosition(), {15, -3, 0});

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
    // Added before m0 on purpose: the expected order comes from the tree, not from the order of
    // creation.
    auto* m1 = deep->AddComponent<SubMarker>();
    auto* m0 = a->AddComponent<Marker>();
    auto* hidden = off->AddComponent<Marker>();
    EXPECT_EQ(root->GetChild(1), off);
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
    EXPECT_EQ(a->GetComponent<SubMarker>(), nullptr);
    // Counts m0 and m1; the component on the inactive node is left out.
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 2u);
}

TEST_F(SceneNodeTest, HandlesReadEmptyOnlyAfterTheEndOfTheFrame) {
    SceneNode* n = world.ActiveScene().CreateNode("n");
    auto* m = n->CreateChild("kid")->AddComponent<Marker>();
    Ref<SceneNode> node(n);
    Ref<Marker> comp(m);
    Ref<Marker> copy = comp;
    Object::Destroy(n);
    Object::Destroy(n); // twice is harmless
    EXPECT_TRUE(node);
    EXPECT_TRUE(comp);
    // Destroy only marks the node. Here it really goes, together with its child, and the copied
    // handle empties as well.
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
