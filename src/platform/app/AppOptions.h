#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

// A screen side beyond this is a mistake, not a screen: the frame buffers alone would take gigabytes.
constexpr int MAX_SCREEN_SIDE = 8192;

// The command line, as the player, a content author or a test gives it.
struct AppOptions {
    bool headless = false;
    bool check = false;
    bool fps = false;   // show the frame counter over every scene
    bool watch = false; // reload the current scene when a content file is saved
    bool help = false;
    std::string scene;      // the scene to start in; empty: the game's first scene
    int frames = -1;        // headless: frames to run, -1 runs until quit
    std::string script;     // automation script path, "-" for standard input
    std::string contentDir; // empty: the shipped content folder
    std::string dataDir;    // empty: the platform's data folder
    std::string platform;   // desktop, android or ios
    std::string lang;
    int width = 1280;
    int height = 720;
    std::optional<Rect> safeArea;
    std::vector<std::string> deniedPermissions;
    // Fixes the game's random draws (the parental gate's questions among them), so a
    // script can replay a session exactly.
    std::optional<uint32_t> seed;
    std::string ads; // house ads: a mode (fill, nofill, fail, slow, never) or a settings file; empty: fill
};

struct ParsedOptions {
    AppOptions options;
    std::string error; // empty when the command line was understood
};

ParsedOptions ParseAppOptions(const std::vector<std::string>& args);
std::string AppUsage(const std::string& program);

} // namespace eng
