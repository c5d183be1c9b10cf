#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct SDL_Window;

namespace testsupport {

// A virtual X display of our own (Xvfb) for tests of what a real window shows, on a display
// number it picks itself, so that tests running side by side never share one. DISPLAY points
// at it for the object's lifetime. Ok() is false, with Why(), where Xvfb can't be started.
class XServer {
  public:
    XServer(int width, int height);
    ~XServer();
    XServer(const XServer&) = delete;
    bool Ok() const { return pid > 0; }
    const std::string& Why() const { return why; }

  private:
    pid_t pid = -1;
    std::string why;
    std::string savedDisplay;
    bool hadDisplay = false;
};

// The top left `width` x `height` pixels of an X window as its server has them, RGBA with
// opaque alpha; empty if they can't be read (the window not mapped, say).
std::vector<uint8_t> WindowPixels(SDL_Window* window, int width, int height);

} // namespace testsupport
