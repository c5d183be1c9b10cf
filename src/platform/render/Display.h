#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/render/SdlRenderer.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

struct DisplayOptions {
    int width = 1280;
    int height = 720;
    bool headless = false; // no window: SDL's dummy video driver and an off-screen frame
    std::string title;     // the game's name, from the App
    // The shapes (width / height) the game's content may take; a landscape window narrower
    // or wider shows the content at the nearest of them, centred, with black bars around.
    // Between 2:1 and the widest the stage fills the sides (the buttons stay as at 2:1). A
    // portrait window is all content: the game asks, in a picture, to turn the device.
    float narrowestAspect = 4.0f / 3.0f;
    float widestAspect = 2.5f;
};

// Where the content sits in a window, in window pixels from its top left.
struct ContentArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ContentArea&) const = default;
};
// The largest centred area of a width x height window whose shape lies between the two; a
// portrait (taller than wide) window whole.
ContentArea FitContent(int width, int height, float narrowestAspect, float widestAspect);

// Where the game shows its frames and hears its player: a resizable window, or
// headless an off-screen frame of the same size. The frame (and Screen) is the
// content area only: a window of another shape shows it letterboxed. Keeps Screen's
// size in step, and turns SDL events into Input, in content pixels: the left mouse button, touches (fingers
// numbered from 0 in the order they went down), Escape and the phone's back key as KeyCode::Escape, the Down
// arrow, and window close as CloseRequested.
//
// Per frame: display->PumpEvents(); if (display->CloseRequested()) quit; world.Step(dt)
// (RenderSystem draws and shows the frame); Input::EndFrame().
class Display {
  public:
    // Null on failure with `error` saying why; when there is no display to open a
    // window on, it says so and how to run headless instead.
    static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string& error);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    SdlRenderer& GetRenderer() { return *renderer; }
    bool IsHeadless() const { return window == nullptr; }
    SDL_Window* NativeWindow() const { return window; }

    // Handles every pending SDL event.
    void PumpEvents();
    // One event, as PumpEvents hands it over (tests feed events here).
    void HandleEvent(const SDL_Event& event);

    // The window's close button (or the session ending) was used.
    bool CloseRequested() const { return closeRequested; }
    void SetCloseCallback(std::function<void()> onClose) { closeCallback = std::move(onClose); }

    // A resize as the window manager reports it: the frame, Screen and later input follow.
    void OnResized(int width, int height);
    // The content's place in the window (headless: in the frame asked for).
    const ContentArea& Content() const { return content; }

  private:
    Display() = default;
    void PlaceContent(int width, int height);
    int FingerIndex(int64_t sdlFinger, bool allocate);

    SDL_Window* window = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    bool videoStarted = false;
    bool closeRequested = false;
    std::function<void()> closeCallback;
    std::map<int64_t, int> fingers; // SDL finger id -> our finger number
    float narrowestAspect = 4.0f / 3.0f;
    float widestAspect = 2.5f;
    int windowWidth = 0;
    int windowHeight = 0;
    ContentArea content;
};

// The text shown when a window is wanted but there is no display.
std::string NoDisplayMessage(const std::string& why);

} // namespace eng
