/*
 * Draws one fixed scene with the software-readable renderer and compares the picture with a stored
 * reference. The fixture loads the textures and sets the sorting layers, BuildScene fills the
 * world, and RenderSystem draws it through the main camera before the pixels are read back.
 * Positions, tints and orders in the scene are all part of the reference, so changing one of them
 * calls for a new reference picture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCompare.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestKit.h"
#include "platform/render/SdlRenderer.h"
#include "platform/render/SortingLayers.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextureLoader.h"

using namespace eng;
using namespace eng::test;

namespace {

// A small scene with everything sprites do: the arrow plain, mirrored each way, turned
// and tinted; sorting by layer, by order against scene order, and by scene order; a
// half-transparent tint; a sub-rectangle under a turned and scaled parent; an SVG drawn
// at twice its size; and renderers that must not show.
class GoldenSceneTest : public ::testing::Test {
  protected:
    // The layer names run from back to front and must be set before the frame is drawn. The
    // renderer comes before the white texture because it creates it. A failed assertion here keeps
    // the test body from running, so BuildScene can rely on the textures.
    void SetUp() override {
        RegisterRenderClasses();
        SortingLayers::Set({"Back", "Default", "Front"});
        std::string why;
        arrow = TextureLoader::LoadTexture(Fixture("arrow.png"), 1, &why);
        ASSERT_TRUE(arrow) << why;
        flower = TextureLoader::LoadTexture(Fixture("flower.svg"), 2, &why);
        ASSERT_TRUE(flower) << why;
        renderer = SdlRenderer::Create(240, 160);
        white = renderer->CreateTexture(SolidImage(10, 10, {255, 255, 255, 255}));
    }
    // The layer list is static and would otherwise carry over into other tests in the same
    // program.
    void TearDown() override { SortingLayers::Reset(); }

    // The position is local: relative to the parent if one is given, otherwise to the scene. The
    // order of the calls matters, since it sets the scene order that decides between sprites of
    // equal layer and order.
    SpriteRenderer* Add(const std::string& name, SpriteRef sprite, Vec3 at, SceneNode* parent = nullptr) {
        SceneNode* n = parent ? parent->CreateChild(name) : world.ActiveScene().CreateNode(name);
        n->SetLocalPosition(at);
        auto* sr = n->AddComponent<SpriteRenderer>();
        sr->SetSprite(std::move(sprite));
        return sr;
    }

    void BuildScene() {
        SceneNode* camNode = world.ActiveScene().CreateNode("Camera");
        camNode->SetTag(Camera::MAIN_TAG);
        camNode->SetLocalPosition({0, 0, -10});
        auto* cam = camNode->AddComponent<Camera>();
        // The 160 pixels of height show 2 * 0.8 = 1.6 units. The picture thus spans x from -1.2 to
        // 1.2 and y from -0.8 to 0.8, and new sprites have to lie inside that to be seen.
        cam->orthographicSize = 0.8f; // 100 pixels per unit
        cam->backgroundColor = {0.85f, 0.92f, 1, 1};

        auto floor = Add("Floor", MakeSprite(white, 10), {0, -0.62f, 0});
        floor->Node()->SetLocalScale({2.4f, 0.36f, 1});
        floor->color = {0.55f, 0.8f, 0.45f, 1};
        floor->sortingLayerName = "Back";

        auto arrowSprite = MakeSprite(arrow, 100);
        Add("Plain", arrowSprite, {-0.9f, 0.45f, 0});
        Add("FlipX", arrowSprite, {-0.45f, 0.45f, 0})->flipX = true;
        Add("FlipY", arrowSprite, {0, 0.45f, 0})->flipY = true;
        auto turned = Add("Turned", arrowSprite, {0.45f, 0.45f, 0});
        turned->Node()->SetLocalRotation(30);
        turned->color = {1, 0.6f, 0.6f, 1};
        auto both = Add("FlipBoth", arrowSprite, {0.9f, 0.45f, 0});
        both->flipX = both->flipY = true;
        both->Node()->SetLocalScale({1.5f, 1.5f, 1});

        auto flowerSprite = MakeSprite(flower, 100);
        // Added before OrderOne but with the higher order, and the two overlap. The picture would
        // differ if scene order won over sorting order.
        auto over = Add("OrderTwo", flowerSprite, {-0.95f, -0.1f, 0});
        over->sortingOrder = 2;
        Add("OrderOne", flowerSprite, {-0.8f, -0.15f, 0})->sortingOrder = 1;
        // This one and the next share layer and order, so only scene order decides which lies on
        // top; the blue tint of the later one makes the result visible.
        Add("EarlierInScene", flowerSprite, {-0.3f, -0.1f, 0});
        Add("LaterInScene", flowerSprite, {-0.15f, -0.15f, 0})->color = {0.6f, 0.6f, 1, 1};
        auto front = Add("FrontLayer", flowerSprite, {0.3f, -0.1f, 0});
        front->sortingLayerName = "Front";
        // A low order here against 10 on the overlapping box below shows that the layer is
        // compared first: the flower must still cover the box.
        front->sortingOrder = -5;
        auto box = Add("DefaultBox", MakeSprite(white, 40), {0.38f, -0.15f, 0});
        box->sortingOrder = 10;
        box->color = {0.3f, 0.3f, 0.35f, 1};
        auto ghost = Add("HalfSeen", arrowSprite, {-0.55f, -0.6f, 0});
        ghost->color = {1, 1, 1, 0.5f};
        ghost->Node()->SetLocalScale({2, 2, 1});

        SceneNode* parent = world.ActiveScene().CreateNode("Parent");
        parent->SetLocalPosition({0.7f, -0.45f, 0});
        parent->SetLocalRotation(-20);
        parent->SetLocalScale({1.2f, 1.2f, 1});
        // A copy, because the other arrows share the sprite behind arrowSprite, and changing its
        // rectangle or pivot would change them too.
        auto block = std::make_shared<Sprite>(*arrowSprite);
        block->rect = {1, 14, 8, 8}; // the blue block of the arrow picture
        block->pixelsPerUnit = 40;
        block->pivot = {0, 0};
        Add("Block", block, {0.1f, 0, 0}, parent);

        // Neither this disabled renderer nor the one on an inactive node may be drawn; if one
        // were, the sprite count would be off as well.
        auto hidden = Add("Disabled", MakeSprite(white, 5), {0, 0, 0});
        hidden->color = {1, 0, 0, 1};
        hidden->SetEnabled(false);
        Add("Inactive", MakeSprite(white, 5), {0.2f, 0, 0})->Node()->SetActive(false);
    }

    World world;
    std::unique_ptr<SdlRenderer> renderer;
    std::shared_ptr<SdlTexture> arrow, flower;
    std::shared_ptr<Texture> white;
};

TEST_F(GoldenSceneTest, SpriteSceneMatchesItsReference) {
    BuildScene();
    RenderSystem system(*renderer);
    system.RenderFrame(world);
    // Counts the sprites added above less the two hidden ones. It has to change along with the
    // scene, and it points to a missing or extra sprite more directly than the picture does.
    EXPECT_EQ(system.LastFrame().spritesDrawn, 14);
    // ComparePng writes the drawn picture here on a mismatch, so that it can be held against the
    // reference.
    std::string out = (std::filesystem::current_path() / "golden-actual" / "sprite_scene.png").string();
    ImageComparison r = ComparePng(renderer->ReadPixels(), Fixture("sprite_scene.png"), {}, out);
    EXPECT_TRUE(r.matches) << r.message;
}

} // namespace
