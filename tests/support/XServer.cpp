/*
 * Starts a private Xvfb, points DISPLAY at it until the object is destroyed, and reads back the
 * pixels a window shows there. The constructor sets the pid only after the server has reported its
 * display number, so a positive pid also tells the destructor that there is a process to stop and
 * a DISPLAY to put back.
 */
#include "support/XServer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {
int IgnoreXError(::Display*, XErrorEvent*) {
    return 0;
}
} // namespace

std::vector<uint8_t> WindowPixels(SDL_Window* window, int width, int height) {
    std::vector<uint8_t> rgba;
    SDL_SysWMinfo info;
    // SDL checks this version to know the struct's layout and refuses the call if it isn't filled
    // in.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return rgba;
    // Asked on SDL's own connection, after whatever it sent to show the frame.
    // A window that can't be read is an empty answer, not the end of the test process.
    auto* old = XSetErrorHandler(IgnoreXError);
    XImage* got = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(width),
                            unsigned(height), AllPlanes, ZPixmap);
    XSetErrorHandler(old);
    if (!got)
        return rgba;
    rgba.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The pixel holds red, green and blue from the top byte down: 0xFF8000 becomes 255,
            // 128, 0.
            unsigned long v = XGetPixel(got, x, y);
            uint8_t* o = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            o[0] = uint8_t(v >> 16), o[1] = uint8_t(v >> 8), o[2] = uint8_t(v), o[3] = 255;
        }
    XDestroyImage(got);
    return rgba;
}

XServer::XServer(int width, int height) {
    int ready[2];
    if (pipe(ready) != 0) {
        why = "no pipe for Xvfb";
        return;
    }
    // Xvfb writes the display number it took to the pipe once it accepts clients.
    const std::string fd = std::to_string(ready[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb",    "-displayfd", fd,  "-nolisten", "tcp",
                                     "-nolock", "-screen",    "0", screen};
    // These pointers lead into the strings of args, which must not change until the spawn is done.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
    pid_t child = -1;
    int failed = posix_spawnp(&child, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With our write end closed, a server that dies gives end of file at once instead of a full
    // wait.
    close(ready[1]);
    std::string number;
    if (failed == 0) {
        pollfd p{ready[0], POLLIN, 0};
        char c = 0;
        // Each byte may take up to 20 seconds; a timeout, end of file or the newline ends the
        // number.
        while (poll(&p, 1, 20000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
    }
    close(ready[0]);
    if (failed != 0 || number.empty()) {
        why = failed != 0 ? "Xvfb is not installed (scripts/install-deps installs it)" : "Xvfb did not start";
        if (failed == 0) {
            // Started but silent: it is stopped and reaped here, since pid stays -1 and the
            // destructor will do nothing.
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
        return;
    }
    pid = child;
    // Remembering whether it was set keeps an unset DISPLAY apart from an empty one.
    if (const char* d = std::getenv("DISPLAY"))
        savedDisplay = d, hadDisplay = true;
    setenv("DISPLAY", (":" + number).c_str(), 1);
}

XServer::~XServer() {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (hadDisplay)
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace testsupport
