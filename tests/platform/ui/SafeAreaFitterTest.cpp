// The fitter keeps what a player taps clear of notches, in the game's own pixels, and
// inside the part of the screen the game lays out for (2:1 at most).
#include "platform/ui/SafeAreaFitter.h"

#include "UiTestKit.h"

namespace uitest {
namespace {

class SafeAreaFitterTest : public UiTest {
  public:
    void TearDown() override {
        Screen::ClearSafeArea();
        Screen::SetContentOffset({});
        UiTest::TearDown();
    }
};

TEST_F(SafeAreaFitterTest, TheHudLiesInTheSafePartOfTheLayoutArea) {
    struct Case {
        const char* what;
        int width, height;
        Vec2 contentOffset; // the content's bottom left in the window
        bool notch;
        Rect safe;     // in the window's pixels
        Rect expected; // the fitted node's screen rectangle, in the game's
    };
    const Case cases[] = {
        {"no notch at 16:9", 1280, 720, {}, false, {}, {0, 0, 1280, 720}},
        {"a left notch at 16:9", 1280, 720, {}, true, {88, 0, 1192, 720}, {88, 0, 1192, 720}},
        {"20:9: laid out at 2:1 in the middle", 2400, 1080, {}, false, {}, {120, 0, 2160, 1080}},
        {"20:9 with a notch beside the layout",
         2400,
         1080,
         {},
         true,
         {80, 0, 2320, 1080},
         {120, 0, 2160, 1080}},
        {"20:9 with a notch reaching into it",
         2400,
         1080,
         {},
         true,
         {150, 0, 2100, 1080},
         {150, 0, 2100, 1080}},
        // Letterboxed in a wider window: a notch inside the bar covers nothing of the game.
        {"a notch in the bar", 1200, 600, {200, 0}, true, {100, 0, 1300, 600}, {0, 0, 1200, 600}},
        {"a notch past the bar", 1200, 600, {200, 0}, true, {260, 0, 1240, 600}, {60, 0, 1140, 600}},
        {"a stale safe area outside the screen", 1280, 720, {}, true, {2000, 0, 100, 720}, {0, 0, 1280, 720}},
    };
    SceneNode* canvas = MakeCanvas("Canvas");
    SceneNode* hud = canvas->CreateChild("SafeArea");
    hud->AddComponent<RectTransform>();
    auto* fitter = hud->AddComponent<SafeAreaFitter>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::SetSize(c.width, c.height);
        Screen::SetContentOffset(c.contentOffset);
        if (c.notch)
            Screen::SetSafeArea(c.safe);
        else
            Screen::ClearSafeArea();
        fitter->Fit();
        ExpectRectNear(hud->GetComponent<RectTransform>()->GetScreenRect(), c.expected, 0.01f);
    }
}

} // namespace
} // namespace uitest
