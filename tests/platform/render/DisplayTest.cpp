/*
 * Drives Display with hand-built SDL events and checks what comes out in the static Input and
 * Screen state and in the window's pixels. Windows open under SDL's dummy driver, which an
 * environment override selects for the fixture's lifetime. Events go straight into HandleEvent,
 * apart from one test that sends them through SDL's queue, and Input::EndFrame separates one
 * frame's presses from the next. SDL counts from the window's top left while the game counts from
 * the content's bottom left, so most expected positions are flipped.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>

#include "platform/input/Input.h"
#include "platform/render/Display.h"
#include "platform/render/RenderTestKit.h"
#include "platform/render/Screen.h"

using namespace eng;
using namespace eng::test;

namespace {

// Sets (or unsets, for nullopt) an environment variable for one test.
class EnvOverride {
  public:
    EnvOverride(const char* name, std::optional<std::string> value) : name(name) {
        // The old value is copied into a string before the variable changes, because setenv or
        // unsetenv may invalidate the pointer getenv returned.
        if (const char* v = std::getenv(name))
            saved = v;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Overrides of one variable can nest: they are destroyed in reverse order, so the inner one
    // puts back the outer one's value before the outer one restores the original.
    ~EnvOverride() {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }

  private:
    // The pointer is kept, not the text, so the name must outlive this object; string literals do.
    const char* name;
    std::optional<std::string> saved;
};

class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(1280, 720);
    }
    // Input and Screen outlive the fixture, so they are reset after a test as well as before it,
    // to keep its state from reaching other tests.
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(1280, 720);
    }
    // Returns null on failure after recording the reason. ASSERT_TRUE cannot be used here, since
    // it returns from a void function, so callers assert on the result before using it.
    std::unique_ptr<Display> OpenWindow(int w, int h) {
        std::string why;
        auto d = Display::Open({w, h, false, "test"}, why);
        EXPECT_TRUE(d) << why;
        return d;
    }
    // Windows under SDL's dummy driver: a real window and event path, no screen needed.
    EnvOverride driver{"SDL_VIDEODRIVER", "dummy"};
};

TEST_F(DisplayTest, HeadlessGivesAFrameOfTheSizeAndSetsTheScreen) {
    std::string why;
    auto d = Display::Open({320, 200, true, "test"}, why);
    ASSERT_TRUE(d) << why;
    EXPECT_TRUE(d->IsHeadless());
    EXPECT_EQ(d->GetRenderer().Width(), 320);
    EXPECT_EQ(d->GetRenderer().Height(), 200);
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Screen::height(), 200);
    // There is no window to take events from here; the call just has to return.
    d->PumpEvents();

    // A zero width is refused, and the reason must quote the size asked for.
    EXPECT_FALSE(Display::Open({0, 200, true, "test"}, why));
    EXPECT_NE(why.find("0x200"), std::string::npos) << why;
}

TEST_F(DisplayTest, WindowWithoutADisplaySaysHowToRunHeadless) {
    // Lifts the fixture's dummy driver for this test, so that SDL has to look for a real display;
    // the next two hide X11 and Wayland from it.
    EnvOverride noDriver("SDL_VIDEODRIVER", std::nullopt);
    EnvOverride noX("DISPLAY", std::nullopt);
    EnvOverride noWayland("WAYLAND_DISPLAY", std::nullopt);
    std::string why;
    EXPECT_FALSE(Display::Open({640, 480, false, "test"}, why));
    EXPECT_NE(why.find("no display"), std::string::npos) << why;
    EXPECT_NE(why.find("--headless"), std::string::npos) << why;

    // Headless needs no display at all.
    EXPECT_TRUE(Display::Open({64, 48, true, "test"}, why)) << why;
}

TEST_F(DisplayTest, WindowShowsTheFrameDrawn) {
    auto d = OpenWindow(16, 8);
    ASSERT_TRUE(d);
    ASSERT_FALSE(d->IsHeadless());
    Renderer& r = d->GetRenderer();
    r.BeginFrame({0, 0, 1, 1});
    // Corners are in pixels from the bottom left, so the quad fills columns 0 to 3 of the lowest
    // two rows. In the window surface, which counts from the top, those are rows 6 and 7.
    const Vec2 bottomLeft[4] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    r.DrawQuad(nullptr, {0, 0, 1, 1}, bottomLeft, {1, 0, 0, 1});
    r.EndFrame();
    // The surface belongs to the window and must not be freed.
    SDL_Surface* shown = SDL_GetWindowSurface(d->NativeWindow());
    ASSERT_NE(shown, nullptr);
    // Converts one pixel to ARGB and drops the alpha, so the comparison does not depend on the
    // window's own format. Rows are stepped by pitch because they may be padded.
    auto pixel = [&](int x, int y) {
        Uint32 v = 0;
        SDL_ConvertPixels(1, 1, shown->format->format,
                          static_cast<Uint8*>(shown->pixels) + y * shown->pitch +
                              x * shown->format->BytesPerPixel,
                          shown->pitch, SDL_PIXELFORMAT_ARGB8888, &v, 4);
        return v & 0xffffff;
    };
    EXPECT_EQ(pixel(1, 7), 0xff0000u) << "the bottom left of the window";
    EXPECT_EQ(pixel(1, 0), 0x0000ffu);
    // ReadPixels has the top row first, four bytes to a pixel with red leading: row 7, column 1
    // starts at byte (7 * 16 + 1) * 4 = 452.
    EXPECT_EQ(r.ReadPixels().rgba[size_t(7 * 16 + 1) * 4], 255) << "and the frame can still be read";
}

// Motion and button events use different members of SDL's union, so the type decides which one is
// filled. Device SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 device = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = device;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = device;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Coordinates are fractions of the window from its top left, not pixels. The default device just
// has to differ from SDL_MOUSE_TOUCHID, which marks touches made from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

TEST_F(DisplayTest, MouseArrivesFlippedToTheBottomLeftOrigin) {
    auto d = OpenWindow(100, 50);
    ASSERT_TRUE(d);
    d->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 0, SDL_BUTTON_RIGHT));
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "only the left button is the finger";
    d->HandleEvent(Mouse(SDL_MOUSEMOTION, 30, 40));
    // A mouse position is the middle of its pixel: x is 30 + 0.5, and y is 50 - 40 - 0.5 = 9.5.
    EXPECT_EQ(Input::mousePosition(), (Vec3{30.5f, 9.5f, 0}));
    d->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 0));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vec3{10.5f, 49.5f, 0}));
    // Ends the frame so that the release below is seen in a frame of its own.
    Input::EndFrame();
    d->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 99, 49));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vec3{99.5f, 0.5f, 0}));
    Input::EndFrame();

    // A finger echoed as the mouse is the finger's alone: one tap, one press.
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        d->HandleEvent(Mouse(type, 60, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vec3{99.5f, 0.5f, 0}));
}

TEST_F(DisplayTest, FingersAreNumberedFromZeroAndScaledToPixels) {
    auto d = OpenWindow(200, 100);
    ASSERT_TRUE(d);
    d->HandleEvent(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f));
    d->HandleEvent(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
    d->HandleEvent(Finger(SDL_FINGERDOWN, 5, 0, 0, SDL_MOUSE_TOUCHID)); // the mouse again, as a touch
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // 0.25 * 200 = 50 across, and (1 - 0.75) * 100 = 25 up from the bottom.
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{50, 25}));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    Input::EndFrame();

    d->HandleEvent(Finger(SDL_FINGERMOTION, 9001, 0.375f, 0.75f));
    d->HandleEvent(Finger(SDL_FINGERUP, 9001, 0.375f, 0.75f));
    // A lifted finger stays in the list as Ended until EndFrame, so the game gets to see where it
    // left: 0.375 * 200 = 75.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{75, 25}));
    Input::EndFrame();
    ASSERT_EQ(Input::touchCount(), 1);

    // The freed number goes to the next finger down; a finger never seen going down is ignored.
    d->HandleEvent(Finger(SDL_FINGERDOWN, 77, 1, 1));
    d->HandleEvent(Finger(SDL_FINGERMOTION, 1234, 0.1f, 0.1f));
    ASSERT_EQ(Input::touchCount(), 2);
    // Index and finger number are different things: finger 42 has moved to index 0 but keeps
    // number 1, while the new finger sits at index 1 with the freed number 0.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).position, (Vec2{200, 0}));
}

TEST_F(DisplayTest, KeysCloseAndResizeReachTheGame) {
    auto d = OpenWindow(100, 50);
    ASSERT_TRUE(d);
    struct Case {
        SDL_Keycode key;
        bool repeat;
        std::optional<KeyCode> expected;
    };
    // The Android back key counts as Escape. A held key's repeats and keys without a KeyCode must
    // give no press; nullopt equals neither code, so both expectations below become false.
    const Case cases[] = {
        {SDLK_ESCAPE, false, KeyCode::Escape},  {SDLK_AC_BACK, false, KeyCode::Escape},
        {SDLK_DOWN, false, KeyCode::DownArrow}, {SDLK_ESCAPE, true, std::nullopt},
        {SDLK_a, false, std::nullopt},
    };
    for (const Case& c : cases) {
        d->HandleEvent(Key(c.key, c.repeat));
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), c.expected == KeyCode::Escape) << SDL_GetKeyName(c.key);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::DownArrow), c.expected == KeyCode::DownArrow)
            << SDL_GetKeyName(c.key);
        // Clears the press, which would otherwise still be down for the next case.
        Input::EndFrame();
    }

    int closes = 0;
    d->SetCloseCallback([&] { ++closes; });
    EXPECT_FALSE(d->CloseRequested());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    d->HandleEvent(close);
    EXPECT_TRUE(d->CloseRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    d->HandleEvent(quit);
    // The window's close event and SDL_QUIT each run the callback, so a callback has to cope with
    // being called twice.
    EXPECT_EQ(closes, 2);

    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // 120 x 80 is 1.5 to 1, within the allowed shapes, so the content fills the window and the
    // renderer gets the full size.
    resize.window.data1 = 120;
    resize.window.data2 = 80;
    d->HandleEvent(resize);
    EXPECT_EQ(d->GetRenderer().Width(), 120);
    EXPECT_EQ(d->GetRenderer().Height(), 80);
    EXPECT_EQ(Screen::width(), 120);
    EXPECT_EQ(Screen::height(), 80);
    d->HandleEvent(Mouse(SDL_MOUSEMOTION, 0, 0));
    EXPECT_EQ(Input::mousePosition(), (Vec3{0.5f, 79.5f, 0})) << "input follows the new size";
    // SDL invalidates a window's surface when its size changes, so this frame checks that showing
    // still works afterwards.
    d->GetRenderer().BeginFrame({0, 0, 0, 1});
    d->GetRenderer().EndFrame(); // shown on the resized window
}

TEST(FitContentTest, KeepsTheShapeBetweenTheNarrowestAndTheWidest) {
    struct Case {
        int w, h;
        ContentArea expected;
    };
    // An upright window is all content (the game covers it with its turn-the-device picture).
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720}},   {960, 720, {0, 0, 960, 720}},     {1440, 720, {0, 0, 1440, 720}},
        {2400, 1080, {0, 0, 2400, 1080}}, {2000, 600, {250, 0, 1500, 600}}, {800, 800, {0, 100, 800, 600}},
        {720, 1280, {0, 0, 720, 1280}},   {1, 100, {0, 0, 1, 100}},         {100, 1, {48, 0, 3, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitContent(c.w, c.h, 4.0f / 3.0f, 2.5f), c.expected) << c.w << "x" << c.h;
}

TEST_F(DisplayTest, AWindowOfTheWrongShapeIsLetterboxedAndInputLandsInTheContent) {
    auto d = OpenWindow(60, 56); // squarer than 4:3: the content is 60 x 45, 5 pixels down
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Content(), (ContentArea{0, 5, 60, 45}));
    EXPECT_EQ(Screen::width(), 60);
    EXPECT_EQ(Screen::height(), 45);
    // The 11 spare rows split into 5 above and 6 below. Content() counts from the top and gives 5;
    // the offset counts from the bottom and gives 6.
    EXPECT_EQ(Screen::ContentOffset(), (Vec2{0, 6})) << "from the window's bottom left";
    Renderer& r = d->GetRenderer();
    EXPECT_EQ(r.Width(), 60);
    EXPECT_EQ(r.Height(), 45);
    r.BeginFrame({1, 0, 0, 1});
    r.EndFrame();
    SDL_Surface* shown = SDL_GetWindowSurface(d->NativeWindow());
    ASSERT_NE(shown, nullptr);
    auto pixel = [&](int x, int y) {
        Uint32 v = 0;
        SDL_ConvertPixels(1, 1, shown->format->format,
                          static_cast<Uint8*>(shown->pixels) + y * shown->pitch +
                              x * shown->format->BytesPerPixel,
                          shown->pitch, SDL_PIXELFORMAT_ARGB8888, &v, 4);
        return v & 0xffffff;
    };
    // The frame is cleared to red, so black here shows that the clear stays inside the content,
    // rows 5 to 49.
    EXPECT_EQ(pixel(30, 2), 0x000000u) << "a bar above";
    EXPECT_EQ(pixel(30, 28), 0xff0000u) << "the content";
    EXPECT_EQ(pixel(30, 53), 0x000000u) << "a bar below";

    // The top left of the content, by mouse and by finger.
    d->HandleEvent(Mouse(SDL_MOUSEMOTION, 0, 5));
    EXPECT_EQ(Input::mousePosition(), (Vec3{0.5f, 44.5f, 0}));
    d->HandleEvent(Finger(SDL_FINGERDOWN, 3, 0.5f, 49.0f / 56.0f));
    ASSERT_EQ(Input::touchCount(), 1);
    // The fraction is of the whole window: 49 pixels down is 44 down the content, which leaves 45
    // - 44 = 1 from its bottom.
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{30, 1}));

    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 400;
    resize.window.data2 = 100; // wider than the widest: 250 x 100 in the middle
    d->HandleEvent(resize);
    EXPECT_EQ(d->Content(), (ContentArea{75, 0, 250, 100}));
    EXPECT_EQ(Screen::width(), 250);
    d->HandleEvent(Mouse(SDL_MOUSEMOTION, 75, 99));
    EXPECT_EQ(Input::mousePosition(), (Vec3{0.5f, 0.5f, 0}));
    // A notch reported in the window's pixels, read in the game's: 75 of its 100 are in the bar.
    Screen::SetSafeArea({100, 0, 300, 100});
    // The left edge moves to 100 - 75 = 25. The right edge would be 400 - 75 = 325, but is cut to
    // the content's 250, leaving a width of 225.
    EXPECT_EQ(Screen::safeArea(), (Rect{25, 0, 225, 100}));
    // The safe area is static Screen state too, and TearDown names just the size.
    Screen::ClearSafeArea();
}

TEST_F(DisplayTest, PumpEventsHandsOverWhatSdlQueued) {
    auto d = OpenWindow(100, 50);
    ASSERT_TRUE(d);
    d->PumpEvents(); // whatever opening the window queued
    SDL_Event key = Key(SDLK_ESCAPE);
    // SDL copies the event into its queue, so the local one need not live on.
    SDL_PushEvent(&key);
    d->PumpEvents();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
}

} // namespace
