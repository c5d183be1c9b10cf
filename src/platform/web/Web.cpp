#include "platform/web/Web.h"

#include "platform/render/Screen.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

// In library.js.
extern "C" {
void dressup_open_tab(const char* url);
char* dressup_offer_picture(const char* path);
void dressup_frame_done(int drawn);
void dressup_safe_insets(int* left, int* top, int* right, int* bottom);
}

namespace eng::web {
namespace {

std::function<bool()>& Frame() {
    static std::function<bool()> frame;
    return frame;
}

void OneFrame() {
    if (!Frame() || !Frame()()) {
        emscripten_cancel_main_loop();
        Frame() = nullptr;
        EM_ASM({
            if (Module.onGameEnded)
                Module.onGameEnded();
        });
    }
}

} // namespace

void RunFrames(std::function<bool()> frame) {
    Frame() = std::move(frame);
    // Each frame when the browser paints (requestAnimationFrame), not a busy loop: the page's own
    // events are handled between frames.
    emscripten_set_main_loop(OneFrame, 0, false);
}

void PagePixelSize(int& width, int& height) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    width = std::max(1, int(std::lround(cssWidth * ratio)));
    height = std::max(1, int(std::lround(cssHeight * ratio)));
}

bool FollowPageSize(SDL_Window* window) {
    if (!window)
        return false;
    int width = 0, height = 0, now = 0, nowHeight = 0;
    PagePixelSize(width, height);
    SDL_GetWindowSize(window, &now, &nowHeight);
    if (width == now && height == nowHeight)
        return false;
    // SDL sets the canvas's pixels; the page's style keeps its size on the page.
    SDL_SetWindowSize(window, width, height);
    return true;
}

void FollowSafeArea(int x, int y, int width, int height) {
    int left = 0, top = 0, right = 0, bottom = 0;
    dressup_safe_insets(&left, &top, &right, &bottom);
    int windowWidth = 0, windowHeight = 0;
    PagePixelSize(windowWidth, windowHeight);
    // The clear part of the window, cut to the content and measured from its bottom left.
    const int x0 = std::max(left, x) - x, x1 = std::min(windowWidth - right, x + width) - x;
    const int y0 = std::max(top, y) - y, y1 = std::min(windowHeight - bottom, y + height) - y;
    Rect area{float(x0), float(height - y1), float(std::max(1, x1 - x0)), float(std::max(1, y1 - y0))};
    if (!(Screen::safeArea() == area))
        Screen::SetSafeArea(area);
}

// A restored WebGL context has lost every picture: the renderer uploads them all again, as
// after a lost device on the desktop.
extern "C" EMSCRIPTEN_KEEPALIVE void dressup_context_restored() {
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
}

void OpenInNewTab(const std::string& url) {
    dressup_open_tab(url.c_str());
}

std::string OfferPicture(const std::string& path) {
    char* where = dressup_offer_picture(path.c_str());
    std::string text = where ? where : "";
    std::free(where);
    return text;
}

void FrameDone(bool drawn) {
    dressup_frame_done(drawn ? 1 : 0);
}

} // namespace eng::web
