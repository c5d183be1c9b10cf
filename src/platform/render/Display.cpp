#include "platform/render/Display.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace eng {
namespace {

bool Set(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty text counts as not set.
    return v && *v;
}

} // namespace

ContentArea FitContent(int width, int height, float narrowestAspect, float widestAspect) {
    ContentArea a{0, 0, width, height};
    if (width <= 0 || height <= 0)
        return a;
    float aspect = float(width) / float(height);
    if (height > width)
        return a; // covered by the picture asking to turn the device, not letterboxed
    if (aspect < narrowestAspect)
        a.height = std::max(1, int(std::lround(float(width) / narrowestAspect)));
    else if (aspect > widestAspect)
        a.width = std::max(1, int(std::lround(float(height) * widestAspect)));
    // Centred as the renderer centres the frame on the window.
    a.x = (width - a.width) / 2;
    a.y = (height - a.height) / 2;
    return a;
}

std::string NoDisplayMessage(const std::string& why) {
    return "There is no display to open the game's window on (" + why +
           "). Run it without a window with --headless, for example: dressup --headless --script FILE";
}

std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string& error) {
    if (options.width <= 0 || options.height <= 0) {
        error = "the screen size must be positive, not " + std::to_string(options.width) + "x" +
                std::to_string(options.height);
        return nullptr;
    }
    // Someone who chose a video driver knows what they want; otherwise X11 or Wayland
    // must be there, or SDL fails later with a message nobody can act on.
    if (!options.headless && !Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        error = NoDisplayMessage("neither DISPLAY nor WAYLAND_DISPLAY is set");
        return nullptr;
    }
    std::unique_ptr<Display> d(new Display());
    d->narrowestAspect = options.narrowestAspect;
    d->widestAspect = options.widestAspect;
    d->PlaceContent(options.width, options.height);
    if (options.headless)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (options.headless)
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (rc != 0) {
        std::string why = std::string("SDL could not start its video: ") + SDL_GetError();
        error = options.headless ? why : NoDisplayMessage(why);
        return nullptr;
    }
    d->videoStarted = true;
    if (!options.headless) {
#ifdef __EMSCRIPTEN__
        // The page's size is followed in device pixels by the browser's frame loop; SDL's own
        // resizing would make the canvas one pixel per CSS pixel.
        const Uint32 flags = 0;
#else
        const Uint32 flags = SDL_WINDOW_RESIZABLE;
#endif
        d->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
        if (!d->window) {
            error = NoDisplayMessage(std::string("the window could not be opened: ") + SDL_GetError());
            return nullptr;
        }
    }
    std::string why;
    d->renderer = SdlRenderer::Create(d->content.width, d->content.height, d->window, &why);
    if (!d->renderer) {
        error = why;
        return nullptr;
    }
    Screen::SetSize(d->content.width, d->content.height);
    return d;
}

Display::~Display() {
    // The renderer was made on the window, so it goes before the window, and the video subsystem
    // goes last.
    renderer.reset();
    if (window)
        SDL_DestroyWindow(window);
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Display::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(e);
}

void Display::PlaceContent(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    content = FitContent(width, height, narrowestAspect, widestAspect);
    // The system reports the safe area in the window's pixels; the game reads it in its own.
    Screen::SetContentOffset({float(content.x), float(height - content.y - content.height)});
}

void Display::OnResized(int width, int height) {
    PlaceContent(width, height);
    renderer->Resize(content.width, content.height);
    Screen::SetSize(renderer->Width(), renderer->Height());
}

int Display::FingerIndex(int64_t sdlFinger, bool allocate) {
    if (auto it = fingers.find(sdlFinger); it != fingers.end())
        return it->second;
    // A move or lift of a finger whose press was not recorded gets -1, and the caller drops it.
    if (!allocate)
        return -1;
    // The lowest number no finger down has, as a phone numbers its touches.
    int n = 0;
    // With fingers 0, 1 and 2 down, lifting 1 frees its number and the next finger takes 1 while 0
    // and 2 keep theirs.
    while (std::any_of(fingers.begin(), fingers.end(), [n](const auto& f) { return f.second == n; }))
        ++n;
    fingers[sdlFinger] = n;
    return n;
}

void Display::HandleEvent(const SDL_Event& e) {
    const float h = float(content.height);
    const float left = float(content.x), top = float(content.y);
    // Pixel centres, flipped: our screen's origin is at the bottom left of the content.
    auto mouseAt = [&](int x, int y) { return Vec2{float(x) - left + 0.5f, h - (float(y) - top + 0.5f)}; };
    switch (e.type) {
    case SDL_QUIT:
        closeRequested = true;
        if (closeCallback)
            closeCallback();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            OnResized(e.window.data1, e.window.data2);
            renderer->RequestRedraw();
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                   e.window.event == SDL_WINDOWEVENT_RESTORED) {
            renderer->RequestRedraw();
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            closeRequested = true;
            if (closeCallback)
                closeCallback();
        }
        break;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET:
        renderer->OnDeviceReset();
        break;
    // SDL also echoes a touch as the mouse: the finger already reported it, and a tap seen twice
    // would press a button twice (an arrow scrolls two steps, an item goes on and off again).
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            Input::MouseMove(mouseAt(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            Input::MousePress(mouseAt(e.button.x, e.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            Input::MouseRelease(mouseAt(e.button.x, e.button.y));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL can echo the mouse as a touch; the mouse already reported it.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
            break;
        bool down = e.type == SDL_FINGERDOWN;
        int index = FingerIndex(int64_t(e.tfinger.fingerId), down);
        if (index < 0)
            break;
        TouchPhase phase = down                     ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        // SDL gives fingers as fractions of the whole window.
        Input::TouchEvent(
            index, phase,
            {e.tfinger.x * float(windowWidth) - left, h - (e.tfinger.y * float(windowHeight) - top)});
        if (e.type == SDL_FINGERUP)
            fingers.erase(int64_t(e.tfinger.fingerId));
        break;
    }
    case SDL_KEYDOWN:
        if (e.key.repeat)
            break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
            Input::KeyPress(KeyCode::Escape);
        else if (e.key.keysym.sym == SDLK_DOWN)
            Input::KeyPress(KeyCode::DownArrow);
        break;
    default:
        break;
    }
}

} // namespace eng
