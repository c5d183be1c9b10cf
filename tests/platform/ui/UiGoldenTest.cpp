#include <filesystem>

#include "UiTestKit.h"
#include "platform/render/ImageCompare.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlRenderer.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderer.h"

namespace uitest {
namespace {

// A 16 x 16 picture: a red-to-blue ramp across, a white frame, so that flips,
// crops and stretches all show.
eng::Image Ramp() {
    eng::Image img;
    img.width = img.height = 16;
    img.rgba.resize(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &img.rgba[size_t(y * 16 + x) * 4];
            bool frame = x == 0 || y == 0 || x == 15 || y == 15;
            p[0] = frame ? 255 : uint8_t(255 - x * 16);
            p[1] = frame ? 255 : uint8_t(y * 12);
            p[2] = frame ? 255 : uint8_t(x * 16);
            p[3] = 255;
        }
    return img;
}

// A small screen of everything the UI draws: plain and sprite images, a stretched
// and an aspect-kept sprite, a horizontal bar and a pie partly filled, a tinted
// (pressed) image, wrapped text with colour tags and a fallback symbol, and a
// mask cutting a child, drawn through the render system's overlay.
TEST(UiGoldenTest, SmallScreenMatchesItsReference) {
    RegisterUiClasses();
    Screen::SetSize(240, 160);
    World world;
    Scene& scene = world.CreateScene("Golden");
    auto renderer = SdlRenderer::Create(240, 160);
    ASSERT_TRUE(renderer);
    auto ramp = std::make_shared<Sprite>();
    ramp->texture = renderer->CreateTexture(Ramp());
    ramp->rect = {0, 0, 16, 16};

    SceneNode* canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->scaleFactor = 2; // 120 x 80 units
    auto box = [](SceneNode* parent, const char* name, Rect r) {
        SceneNode* n = parent->CreateChild(name);
        auto* rt = n->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return n;
    };
    auto image = [](SceneNode* n, Color c) {
        auto* i = n->AddComponent<ui::Image>();
        i->color = c;
        return i;
    };
    SceneNode* back = box(canvas, "Back", {0, 0, 120, 80});
    back->GetComponent<RectTransform>()->Stretch();
    image(back, {1, 0.9f, 0.95f, 1});

    image(box(canvas, "Ramp", {4, 46, 30, 30}), Color::White())->sprite = ramp;
    auto* wide = image(box(canvas, "Kept", {38, 46, 30, 14}), Color::White());
    wide->sprite = ramp;
    wide->preserveAspect = true;
    image(box(canvas, "Pressed", {38, 62, 14, 14}), {0.4f, 0.8f, 0.4f, 1})->tint = {0.6f, 0.6f, 0.6f, 1};

    image(box(canvas, "Track", {72, 66, 44, 8}), {0.3f, 0.3f, 0.35f, 1});
    auto* bar = image(box(canvas, "Bar", {72, 66, 44, 8}), {0.3f, 0.85f, 0.4f, 1});
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.6f;
    auto* pie = image(box(canvas, "Pie", {72, 44, 18, 18}), {1, 0.6f, 0.1f, 1});
    pie->type = ImageType::Filled;
    pie->fillAmount = 0.7f;

    SceneNode* window = box(canvas, "Window", {94, 44, 22, 18});
    image(window, {0.2f, 0.2f, 0.5f, 1});
    window->AddComponent<RectMask2D>();
    image(box(window, "CutOff", {6, 6, 30, 30}), {1, 1, 0.3f, 1});

    auto* label = box(canvas, "Label", {4, 4, 112, 36})->AddComponent<Text>();
    label->text = "<color=red>Hi</color> <color=#2060ff>there</color>, little one \u2665";
    label->fontSize = 12;
    label->color = {0.35f, 0.1f, 0.45f, 1};
    label->alignment = TextAnchor::MiddleCenter;

    RenderSystem system(*renderer);
    UiRenderer::Install(system);
    system.RenderFrame(world);
    EXPECT_EQ(system.LastFrame().overlays, 1);
    std::string out = (std::filesystem::current_path() / "golden-actual" / "ui_small_screen.png").string();
    ImageComparison r = ComparePng(renderer->ReadPixels(),
                                   std::string(TEST_FIXTURES_DIR) + "/ui/ui_small_screen.png", {}, out);
    EXPECT_TRUE(r.matches) << r.message;
}

} // namespace
} // namespace uitest
