/*
 * Checks the world-space box a sprite gets from its pivot, flips, turn and parent scale, the
 * fields that can be found on the render classes by name, and how a sprite's sorting layer is
 * chosen. The fixture registers those classes before each test and resets the sorting layers both
 * before and after it, since the layer list is static state that a test's own World does not clear
 * away. Nodes are made in that World's active scene, and nothing is drawn.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/SortingLayers.h"
#include "platform/render/SpriteRenderer.h"

using namespace eng;

namespace {

class SpriteRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterRenderClasses();
        SortingLayers::Reset();
    }
    void TearDown() override { SortingLayers::Reset(); }
    World world;
};

// The texture has a size but no pixels, which is enough for bounds: they come from the rect, the
// pivot and the pixels per unit.
SpriteRef Sprite200x100(Vec2 pivot) {
    auto t = std::make_shared<Texture>();
    t->width = 200;
    t->height = 100;
    auto s = std::make_shared<Sprite>();
    s->texture = t;
    s->rect = {0, 0, 200, 100};
    s->pivot = pivot;
    s->pixelsPerUnit = 100; // 2 x 1 units
    return s;
}

TEST_F(SpriteRendererTest, BoundsFollowPivotScaleTurnAndFlip) {
    struct Case {
        const char* what;
        Vec2 pivot;
        float parentScale;
        float rotation;
        bool flipX, flipY;
        Vec3 center, size;
    };
    // With the pivot at the bottom left, the node at (3, 4) is that corner, so the centre lies
    // half the size away, at (4, 4.5); flipping x mirrors it about the pivot to (2, 4.5). A
    // quarter turn takes the offset (1, 0.5) to (-0.5, 1), giving (2.5, 5) and swapping width and
    // height.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, 1, 0, false, false, {3, 4, 0}, {2, 1, 0}},
        {"pivot at the bottom left", {0, 0}, 1, 0, false, false, {4, 4.5f, 0}, {2, 1, 0}},
        {"flipped about the pivot", {0, 0}, 1, 0, true, false, {2, 4.5f, 0}, {2, 1, 0}},
        {"flipped both ways", {0, 0}, 1, 0, true, true, {2, 3.5f, 0}, {2, 1, 0}},
        {"under a parent scaled twice", {0.5f, 0.5f}, 2, 0, false, false, {6, 8, 0}, {4, 2, 0}},
        {"turned a quarter", {0, 0}, 1, 90, false, false, {2.5f, 5, 0}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SceneNode* parent = world.ActiveScene().CreateNode("Parent");
        parent->SetLocalScale({c.parentScale, c.parentScale, 1});
        SceneNode* n = parent->CreateChild("Sprite");
        n->SetLocalPosition({3, 4, 0});
        n->SetLocalRotation(c.rotation);
        auto* sr = n->AddComponent<SpriteRenderer>();
        sr->SetSprite(Sprite200x100(c.pivot));
        sr->flipX = c.flipX;
        sr->flipY = c.flipY;
        Bounds b = sr->GetBounds();
        EXPECT_NEAR(b.center.x, c.center.x, 1e-4) << c.what;
        EXPECT_NEAR(b.center.y, c.center.y, 1e-4) << c.what;
        EXPECT_NEAR(b.size.x, c.size.x, 1e-4) << c.what;
        EXPECT_NEAR(b.size.y, c.size.y, 1e-4) << c.what;
        // The cases share one World, so each removes its parent before the next builds another.
        world.DestroyImmediate(parent);
    }
    // Without a sprite the bounds shrink to a point at the node's position, z included.
    SceneNode* bare = world.ActiveScene().CreateNode("Bare");
    bare->SetLocalPosition({1, 2, 3});
    Bounds none = bare->AddComponent<SpriteRenderer>()->GetBounds();
    EXPECT_EQ(none.center, (Vec3{1, 2, 3}));
    EXPECT_EQ(none.size, Vec3{});
}

TEST_F(SpriteRendererTest, ScenesCanSetEveryField) {
    const TypeInfo* type = ClassRegistry::Find("SpriteRenderer");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsA(Behaviour::StaticType()));
    EXPECT_TRUE(type->CanCreate());
    const std::pair<const char*, FieldKind> fields[] = {
        {"sprite", FieldKind::Sprite},
        {"color", FieldKind::Color},
        {"sortingLayerName", FieldKind::Text},
        {"sortingLayerID", FieldKind::Int32},
        {"sortingOrder", FieldKind::Int32},
        {"flipX", FieldKind::Bool},
        {"flipY", FieldKind::Bool},
    };
    for (auto& [name, kind] : fields) {
        const FieldInfo* f = type->FindField(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->Kind(), kind) << name;
    }
    const TypeInfo* camera = ClassRegistry::Find("Camera");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->FindField("clearFlags"), nullptr);
    EXPECT_EQ(camera->FindField("clearFlags")->Kind(), FieldKind::Enum);
    ASSERT_NE(camera->FindField("clearFlags")->type->Enum(), nullptr);
    // ValueOf gives a pointer, so what is checked is that the enum knows this name, not what
    // number it has.
    EXPECT_NE(camera->FindField("clearFlags")->type->Enum()->ValueOf("Nothing"), nullptr);
}

TEST_F(SpriteRendererTest, SortingLayerByNameThenByIdAndUnknownOnesWarnOnce) {
    SortingLayers::Set({"Background", "Default", "Doll", "Front"});
    auto* sr = world.ActiveScene().CreateNode("S")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(sr->SortingLayerValue(), 0) << "ID 0 is the first layer";
    sr->sortingLayerID = 2;
    EXPECT_EQ(sr->SortingLayerValue(), 2);
    sr->sortingLayerName = "Front";
    EXPECT_EQ(sr->SortingLayerValue(), 3) << "the name wins over the ID";

    // Started only now, so that the count below covers just the unknown name.
    LogCapture log;
    sr->sortingLayerName = "Nowhere";
    // An unknown name gives Default, here at index 1, and does not fall back on the ID, which is
    // still 2. The second call gets the same answer without a second warning.
    EXPECT_EQ(sr->SortingLayerValue(), 1);
    EXPECT_EQ(sr->SortingLayerValue(), 1);
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("'Nowhere'"), std::string::npos) << log.Warnings()[0];

    // A list without Default gets it put in front, which moves Back and Front up to 1 and 2.
    SortingLayers::Set({"Back", "Front"});
    EXPECT_EQ(SortingLayers::Names(), (std::vector<std::string>{"Default", "Back", "Front"}));
}

} // namespace
