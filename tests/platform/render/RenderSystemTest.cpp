/*
 * Drives RenderSystem end to end and checks its work by reading pixels back from an SdlRenderer.
 * The fixture builds a small world with one camera; a test adds squares, overlays or further
 * cameras, renders through the system, then compares a few pixels and the counters in LastFrame().
 * Sprites and overlays land in the same frame, so a pixel where they overlap tells which was drawn
 * last. Setup changes the global sorting layers, which teardown puts back before another test
 * runs. The later tests lean on counters to show that unchanged frames are skipped and that
 * pictures are resized before they are drawn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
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

const Rgba RED{255, 0, 0, 255};
const Rgba GREEN{0, 255, 0, 255};
const Rgba BLUE{0, 0, 255, 255};
const Rgba GREY{51, 51, 51, 255};

// A 40x30 frame; the camera at the origin shows 4x3 units, 10 pixels each.
class RenderSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterRenderClasses();
        // Listed from back to front: a sprite in a later layer covers one in an earlier layer,
        // whatever their orders.
        SortingLayers::Set({"Back", "Default", "Front"});
        renderer = SdlRenderer::Create(40, 30);
        system = std::make_unique<RenderSystem>(*renderer);
        white = renderer->CreateTexture(SolidImage(10, 10, {255, 255, 255, 255}));
        camera = AddCamera("Camera", {0, 0, -10}, 0);
    }
    void TearDown() override {
        // The system was given the renderer by reference and may be hooked into the world, so it
        // goes while both still exist.
        system.reset();
        SortingLayers::Reset();
    }
    Camera* AddCamera(const std::string& name, Vec3 at, float depth, Color bg = {0.2f, 0.2f, 0.2f, 1}) {
        SceneNode* n = world.ActiveScene().CreateNode(name);
        n->SetLocalPosition(at);
        auto* c = n->AddComponent<Camera>();
        // Half the height of the view in units: 1.5 gives 3 units over 30 pixels, so world (0, 0)
        // lands on pixel (20, 15) for a camera at the origin.
        c->orthographicSize = 1.5f;
        c->depth = depth;
        c->backgroundColor = bg;
        return c;
    }
    // A one-unit square of that colour centred at `at`.
    SpriteRenderer* AddSquare(const std::string& name, Color color, Vec3 at = {},
                              const std::string& layer = "", int order = 0) {
        SceneNode* n = world.ActiveScene().CreateNode(name);
        n->SetLocalPosition(at);
        auto* sr = n->AddComponent<SpriteRenderer>();
        // The white texture is 10 pixels wide at 10 pixels per unit, which makes one unit, or 10
        // pixels on this screen. White times the tint gives exactly the tint, so tests can compare
        // pixels for equality.
        sr->SetSprite(MakeSprite(white, 10));
        sr->color = color;
        sr->sortingLayerName = layer;
        sr->sortingOrder = order;
        return sr;
    }
    // Renders once and reads the result back. Where the system skips an unchanged frame, the
    // pixels read are those of the last frame drawn.
    Image Frame() {
        system->RenderFrame(world);
        return renderer->ReadPixels();
    }

    // Members are destroyed in reverse order, so the world outlives the system and renderer
    // declared after it. The camera pointer below owns nothing; its node in the world does.
    World world;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<RenderSystem> system;
    std::shared_ptr<Texture> white;
    Camera* camera = nullptr;
};

TEST_F(RenderSystemTest, DrawsBackToFrontByLayerThenOrderThenSceneOrder) {
    struct Case {
        const char* what;
        std::string firstLayer;
        int firstOrder;
        std::string secondLayer;
        int secondOrder;
        Rgba top;
    };
    // Both squares cover the centre, so its pixel shows the one drawn last. Red is made first and
    // would lose on scene order alone, hence each case expecting RED proves that a sorting key
    // won. In the third case Front at -10 beats Default at 10, because the layer is compared
    // before the order.
    const Case cases[] = {
        {"equal keys: the later in the scene", "", 0, "", 0, GREEN},
        {"higher order in one layer", "", 5, "", 2, RED},
        {"front layer beats any order", "Front", -10, "Default", 10, RED},
        {"back layer under the default one", "Default", 0, "Back", 99, RED},
        {"layer by ID when no name is set", "Front", 0, "", 0, RED},
    };
    for (const Case& c : cases) {
        auto* first = AddSquare("First", {1, 0, 0, 1}, {}, c.firstLayer, c.firstOrder);
        auto* second = AddSquare("Second", {0, 1, 0, 1}, {}, c.secondLayer, c.secondOrder);
        Image img = Frame();
        EXPECT_EQ(PixelAt(img, 20, 15), c.top) << c.what;
        EXPECT_EQ(PixelAt(img, 2, 2), GREY) << c.what;
        // Both squares go before the next case, which would otherwise find them still covering the
        // centre.
        world.DestroyImmediate(first->Node());
        world.DestroyImmediate(second->Node());
    }
}

// The disabled, inactive, hidden and spriteless squares would all cover the centre if drawn, so
// one grey pixel there rules out all four.
TEST_F(RenderSystemTest, OnlyEnabledRenderersOnActiveNodesWithASpriteDraw) {
    AddSquare("Disabled", {1, 0, 0, 1})->SetEnabled(false);
    AddSquare("Inactive", {1, 0, 0, 1})->Node()->SetActive(false);
    SceneNode* parent = world.ActiveScene().CreateNode("HiddenParent");
    AddSquare("UnderHidden", {1, 0, 0, 1})->Node()->SetParent(parent);
    parent->SetActive(false);
    AddSquare("NoSprite", {1, 0, 0, 1})->SetSprite(nullptr);
    // The camera sees x from -2 to 2, so a square at 10 is outside. It alone counts as culled; the
    // squares that are switched off or have no sprite are not in that count.
    AddSquare("OffScreen", {1, 0, 0, 1}, {10, 0, 0});
    // Covers x from -2 to -1, which is pixel columns 0 to 9, clear of the centre pixel.
    AddSquare("Visible", {0, 0, 1, 1}, {-1.5f, 0, 0});
    Image img = Frame();
    EXPECT_EQ(PixelAt(img, 20, 15), GREY);
    EXPECT_EQ(PixelAt(img, 2, 15), BLUE);
    EXPECT_EQ(system->LastFrame().spritesDrawn, 1);
    EXPECT_EQ(system->LastFrame().spritesCulled, 1);
}

TEST_F(RenderSystemTest, CamerasDrawByDepthAndClearOnlyWhenAsked) {
    AddSquare("Square", {1, 0, 0, 1});
    // Made after the first camera but deeper: drawn first, then cleared over.
    Camera* other = AddCamera("Other", {100, 100, -10}, -5, {0, 0, 1, 1});
    Image first = Frame();
    EXPECT_EQ(PixelAt(first, 20, 15), RED);
    EXPECT_EQ(PixelAt(first, 2, 2), GREY);
    EXPECT_EQ(system->LastFrame().cameras, 2);

    // The order follows the depth at the time of the frame, not the order of creation. This
    // camera, far off at (100, 100), sees no square, so its blue clear is all that remains.
    other->depth = 5;
    EXPECT_EQ(PixelAt(Frame(), 20, 15), BLUE) << "drawn last, it clears what came before";

    other->clearFlags = CameraClearFlags::Nothing;
    // From x = 1 the square at 0 appears 10 pixels left of the centre, in columns 5 to 14, while
    // the first camera put it in columns 15 to 24. Column 35 lies outside both and keeps the first
    // camera's grey.
    other->Node()->SetLocalPosition({1, 0, -10}); // sees the square one unit to the left
    Image layered = Frame();
    EXPECT_EQ(PixelAt(layered, 20, 15), RED) << "the first camera's picture shows through";
    EXPECT_EQ(PixelAt(layered, 8, 15), RED) << "the second camera's square";
    EXPECT_EQ(PixelAt(layered, 35, 15), GREY);

    camera->SetEnabled(false);
    other->SetEnabled(false);
    EXPECT_EQ(PixelAt(Frame(), 20, 15), (Rgba{0, 0, 0, 255})) << "no camera: a black frame";
}

TEST_F(RenderSystemTest, SpritesFollowTheirNodesTransform) {
    // Two by two pixels, red and green above blue and white, pivot at the left middle;
    // at 1 pixel per unit under a parent at half scale it is a 10x10 pixel square.
    Image quad = SolidImage(2, 2, {255, 255, 255, 255});
    const Rgba colours[4] = {RED, GREEN, BLUE, {255, 255, 255, 255}};
    // Fills the picture byte by byte, top row first: pixel i starts at byte i * 4 and k picks its
    // channel.
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            quad.rgba[size_t(i * 4 + k)] = uint8_t(colours[i][size_t(k)]);
    SceneNode* parent = world.ActiveScene().CreateNode("Parent");
    parent->SetLocalScale({0.5f, 0.5f, 1});
    SceneNode* n = parent->CreateChild("Child");
    auto* sr = n->AddComponent<SpriteRenderer>();
    sr->SetSprite(MakeSprite(renderer->CreateTexture(quad), 1, {0, 0.5f}));

    struct Case {
        bool flipX;
        float degrees;
        int at[4][2]; // where red, green, blue and white land
    };
    // Each position is the middle of a colour's 5x5 block, measured from the pivot at (20, 15).
    // Unturned, red's middle is 2.5 right and 2.5 up: (22.5, 17.5), pixel (22, 17). The flip
    // mirrors about the pivot and comes before the rotation: red goes to (-2.5, 2.5), then 90
    // degrees counterclockwise takes it to (-2.5, -2.5), pixel (17, 12).
    const Case cases[] = {
        {false, 0, {{22, 17}, {27, 17}, {22, 12}, {27, 12}}},
        {true, 0, {{17, 17}, {12, 17}, {17, 12}, {12, 12}}},
        {false, 90, {{17, 17}, {17, 22}, {22, 17}, {22, 22}}},
        {true, 90, {{17, 12}, {17, 7}, {22, 12}, {22, 7}}},
        {false, 30, {{20, 18}, {25, 20}, {23, 14}, {27, 16}}},
        {true, 30, {{16, 15}, {12, 13}, {19, 11}, {14, 9}}},
    };
    for (const Case& c : cases) {
        sr->flipX = c.flipX;
        n->SetLocalRotation(c.degrees);
        Image img = Frame();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(PixelAt(img, c.at[i][0], c.at[i][1]), colours[i])
                << "flipX " << c.flipX << ", " << c.degrees << " degrees, colour " << i;
        EXPECT_EQ(PixelAt(img, 35, 25), GREY);
    }
}

TEST_F(RenderSystemTest, OverlaysDrawOnTopInOrderWithTheClipCleared) {
    AddSquare("Square", {1, 0, 0, 1});
    std::vector<std::string> calls;
    // Overlays draw in screen pixels with the origin at the bottom left, so this quad is the whole
    // 40x30 frame.
    const Vec2 all[4] = {{0, 0}, {40, 0}, {40, 30}, {0, 30}};
    // Added first but run last: overlays go by their order number, here 10 after -1, with the
    // failing one's default between them.
    int late = system->AddOverlay(
        [&](Renderer& r) {
            calls.push_back("late");
            r.DrawQuad(nullptr, {0, 0, 1, 1}, all, {0, 1, 0, 1});
        },
        10);
    system->AddOverlay(
        [&](Renderer& r) {
            calls.push_back("early");
            // Left set on purpose. It keeps the early overlay's blue in the 5x5 corner, and the
            // late one can reach (39, 29) only if the system clears the clip between overlays.
            r.SetClip({0, 0, 5, 5});
            r.DrawQuad(nullptr, {0, 0, 1, 1}, all, {0, 0, 1, 1});
        },
        -1);
    system->AddOverlay([&](Renderer&) {
        calls.push_back("failing");
        // An exception from one overlay is logged as an error and must not stop the overlays after
        // it or the frame.
        throw std::runtime_error("broken canvas");
    });
    LogCapture log;
    Image img = Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "failing", "late"}));
    EXPECT_EQ(PixelAt(img, 20, 15), GREEN);
    EXPECT_EQ(PixelAt(img, 39, 29), GREEN) << "the early overlay's clip was cleared";
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("broken canvas"), std::string::npos);

    system->RemoveOverlay(late);
    calls.clear();
    Image without = Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "failing"}));
    EXPECT_EQ(PixelAt(without, 20, 15), RED);
}

TEST_F(RenderSystemTest, AnOverlayMayRemoveAnotherDuringTheFrame) {
    // Captured by reference, because the id is known only after the first overlay has been added.
    // The first runs before the second, so the removal takes effect within the same pass, and
    // LastFrame() counts just the one that ran.
    int second = 0;
    int calls = 0;
    system->AddOverlay([&](Renderer&) { system->RemoveOverlay(second); });
    second = system->AddOverlay([&](Renderer&) { ++calls; });
    Frame();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(system->LastFrame().overlays, 1);
}

TEST_F(RenderSystemTest, AfterFrameTaskSeesTheFinishedFrameOnce) {
    AddSquare("Square", {1, 0, 0, 1});
    const Vec2 corner[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    system->AddOverlay([&](Renderer& r) { r.DrawQuad(nullptr, {0, 0, 1, 1}, corner, {0, 1, 0, 1}); });
    std::vector<Rgba> seen;
    // The task reads the red sprite at the centre and the green overlay in the corner, so it has
    // to run after both are drawn. The second Frame() below would add two more colours if the task
    // were not dropped after one run.
    system->RunAfterNextFrame([&](Renderer& r) {
        Image img = r.ReadPixels();
        seen.push_back(PixelAt(img, 20, 15));
        seen.push_back(PixelAt(img, 1, 1));
    });
    Frame();
    Frame();
    EXPECT_EQ(seen, (std::vector<Rgba>{RED, GREEN}));
}

TEST_F(RenderSystemTest, InstalledSystemDrawsEachWorldStepUntilItGoes) {
    AddSquare("Square", {1, 0, 0, 1});
    system->Install(world);
    world.Step(1 / 60.f);
    EXPECT_EQ(PixelAt(renderer->ReadPixels(), 20, 15), RED);
    EXPECT_EQ(system->LastFrame().spritesDrawn, 1);
    EXPECT_EQ(RenderSystem::Current(), system.get());
    // Destroying the system must unhook it from the world and clear Current(), or the next step
    // would call into a dead object.
    system.reset();
    EXPECT_EQ(RenderSystem::Current(), nullptr);
    world.Step(1 / 60.f); // the hook went with it
}

TEST_F(RenderSystemTest, AFrameThatChangedNothingIsNeitherDrawnNorShown) {
    SpriteRenderer* square = AddSquare("Square", {1, 0, 0, 1});
    std::set<const Renderer*> overlayRenderers;
    system->AddOverlay([&](Renderer& r) {
        overlayRenderers.insert(&r);
        const Vec2 corner[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        r.DrawQuad(nullptr, {0, 0, 1, 1}, corner, {0, 1, 0, 1});
    });
    struct Step {
        const char* what;
        std::function<void()> change; // null: nothing changes
        bool drawn;
    };
    std::shared_ptr<Texture> other;
    // The steps run in order on one system, and each is judged against the state the one before
    // left behind. Reordering them can change what counts as unchanged.
    const Step steps[] = {
        {"the first frame", nullptr, true},
        {"nothing changed", nullptr, false},
        {"still nothing", nullptr, false},
        {"a colour",
         [&] {
             square->color = {0, 0, 1, 1};
         },
         true},
        {"a transform",
         [&] {
             square->Node()->SetLocalPosition({0.5f, 0, 0});
         },
         true},
        {"nothing again", nullptr, false},
        {"a picture of the same size at the same place",
         [&] {
             // The same size and the same white pixels as before, yet the frame must be drawn: a
             // different texture object counts as a change even where the result looks alike.
             other = renderer->CreateTexture(SolidImage(10, 10, {255, 255, 255, 255}));
             square->SetSprite(MakeSprite(other, 10));
         },
         true},
        {"the camera",
         [&] {
             camera->backgroundColor = {0, 0, 0, 1};
         },
         true},
        {"a capture waiting", [&] { system->RunAfterNextFrame([](Renderer&) {}); }, true},
        {"asked to", [&] { system->Invalidate(); }, true},
        {"the window uncovered", [&] { renderer->RequestRedraw(); }, true},
        {"someone else drew",
         [&] {
             // Begins a frame behind the system's back, so the target no longer holds what the
             // system drew last and has to be drawn again.
             renderer->BeginFrame({1, 1, 1, 1});
         },
         true},
        {"a resize", [&] { renderer->Resize(40, 31); }, true},
        {"settled", nullptr, false},
    };
    for (const Step& s : steps) {
        if (s.change)
            s.change();
        // Read after the change, since one step begins a frame itself. Read earlier, the
        // difference would be 2 there instead of the system's own 1.
        uint64_t before = renderer->FramesBegun();
        system->RenderFrame(world);
        EXPECT_EQ(system->LastFrame().drawn, s.drawn) << s.what;
        EXPECT_EQ(renderer->FramesBegun() - before, s.drawn ? 1u : 0u) << s.what;
        EXPECT_EQ(system->LastFrame().spritesDrawn, 1) << s.what << ": counted either way";
    }
    EXPECT_EQ(PixelAt(renderer->ReadPixels(), 25, 15), (Rgba{0, 0, 255, 255}))
        << "the last frame drawn stays";
    EXPECT_EQ(overlayRenderers.size(), 1u) << "overlays draw through one renderer object (text caches by it)";

    // With skipping turned off, even a frame equal to the last is drawn.
    system->SetSkipUnchangedFrames(false);
    system->RenderFrame(world);
    EXPECT_TRUE(system->LastFrame().drawn);
}

TEST_F(RenderSystemTest, PicturesNewToTheFrameAreMadeTogetherBeforeItIsDrawn) {
    // Eight pictures of their own 64x64 pixels, each shown at 8x8 and 16x16: sixteen
    // sizes to make, shared out among worker threads before the first draw.
    std::vector<std::shared_ptr<Texture>> pictures;
    for (int i = 0; i < 8; ++i)
        pictures.push_back(renderer->CreateTexture(SolidImage(64, 64, {30 * i, 255 - 30 * i, 128, 255})));
    system->AddOverlay([&](Renderer& r) {
        for (int i = 0; i < 8; ++i)
            for (float side : {8.f, 16.f}) {
                // Four columns 10 pixels apart and two rows 14 apart. A small quad takes 4 pixels
                // at the foot of its cell and a large one 8 pixels from 6 up, so no two overlap
                // and everything fits in 40x30.
                float x = float(i % 4) * 10, y = float(i / 4) * 14 + (side == 8 ? 0 : 6);
                const Vec2 at[4] = {
                    {x, y}, {x + side / 2, y}, {x + side / 2, y + side / 2}, {x, y + side / 2}};
                // Half the side on screen, so the 64 pixels shrink to 4 and 8.
                r.DrawQuad(pictures[size_t(i)].get(), {0, 0, 1, 1}, at, Color::White());
            }
    });
    system->RenderFrame(world);
    EXPECT_EQ(renderer->FrameStats().scaledCopies, 0) << "every size was ready for its draw";
    for (auto& p : pictures)
        EXPECT_EQ(static_cast<SdlTexture*>(p.get())->SizeCount(), 3u) << "its own pixels and two sizes";
    Image img = renderer->ReadPixels();
    // Pixel (31, 1) lies in the small quad of picture 3, whose colour is 30 * 3 = 90, 255 - 90 =
    // 165 and 128.
    EXPECT_EQ(PixelAt(img, 31, 1), (Rgba{90, 165, 128, 255}));
}

TEST_F(RenderSystemTest, PicturesNewToTheFrameMayBePaintedWithAPattern) {
    // Four paints of one picture, each at two sizes: painted and patterned on worker threads,
    // two of them at once for each paint, which place its pattern once between them.
    std::string why;
    auto base = TextureLoader::LoadTexture(Fixture("painted.svg"), &why);
    ASSERT_TRUE(base) << why;
    std::vector<std::shared_ptr<SdlTexture>> paints;
    for (const char* text : {"main=#0000ff/dots=#ffff00", "main=#00ff00/stars=#ffffff",
                             "main=#ff0000/stripes=#000000", "main=#0000ff/hearts=#ffffff"}) {
        Paint p;
        ASSERT_TRUE(Paint::Parse(text, p, why)) << why;
        // The paints share one base picture but are textures of their own, each with its own set
        // of sizes.
        paints.push_back(SdlTexture::Painted(*base, p, &why));
        ASSERT_TRUE(paints.back()) << why;
    }
    system->AddOverlay([&](Renderer& r) {
        for (size_t i = 0; i < paints.size(); ++i)
            for (float side : {10.f, 14.f}) {
                float x = float(i) * 10, y = side == 10 ? 0 : 12;
                const Vec2 at[4] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
                r.DrawQuad(paints[i].get(), {0, 0, 1, 1}, at, Color::White());
            }
    });
    system->RenderFrame(world);
    EXPECT_EQ(renderer->FrameStats().scaledCopies, 0) << "every size was ready for its draw";
    // Two sizes here against three in the test above: these come from a vector picture and have no
    // pixels of their own to count.
    for (auto& p : paints)
        EXPECT_EQ(p->SizeCount(), 2u);
    // The unmarked band at the top of the first paint stays as drawn.
    EXPECT_TRUE(Near(PixelAt(renderer->ReadPixels(), 5, 9), {0x20, 0x30, 0x40, 255}, 40));
}

} // namespace
