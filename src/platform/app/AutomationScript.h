#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

// One line of an automation script.
struct AutomationCommand {
    enum class Kind {
        Size,
        SafeArea,
        Platform,
        Lang,
        Seed,
        Scene, // set-up: before the first frame
        Frames,
        Seconds,
        WaitScene,
        WaitReload,
        Tap,
        Press,
        Move,
        Release,
        Touch,
        Touch2,
        Click,
        Reveal,
        Equip,
        Unequip,
        Paint,
        Key,
        Screenshot,
        ScreenshotStage,
        DumpTree,
        DumpPrefs,
        DumpLog,
        DumpMemory,
        DumpAds,
        DumpFrames,
        DumpSounds,
        AdWatch,
        AdClose,
        AdTap,
        Quit
    };
    Kind kind;
    int line = 0;
    std::vector<float> numbers; // coordinates, sizes, counts
    std::string text;           // names, paths, touch phase, key
    bool IsSetup() const { return kind <= Kind::Scene; }
};

struct AutomationScript {
    std::vector<AutomationCommand> commands;
    std::string error; // "line N: ..." for the first line that is not understood
};

// Bounds on what a script may ask for, so that a typo cannot hang or overflow a run.
constexpr int MAX_SCRIPT_FRAMES = 1000000000; // one command: half a year of game time
constexpr size_t MAX_SCRIPT_LINE = 4096;
constexpr size_t MAX_SCRIPT_BYTES = 16 << 20;
constexpr float MAX_SCRIPT_COORDINATE = 100000;
// `wait scene NAME [SECONDS]`: how long in real time a scene may take to come, unless the line says.
constexpr float DEFAULT_SCENE_WAIT_SECONDS = 60;
constexpr float MAX_SCENE_WAIT_SECONDS = 3600;
// `wait reload [SECONDS]` (under --watch): how long in real time a saved file may take to show.
constexpr float DEFAULT_RELOAD_WAIT_SECONDS = 10;

// Verbs the game itself answers in scripts (equip, unequip, paint): the game sets a handler while the
// screen that can answer is up. A handler returns "" when done, else why it could not.
using ScriptVerb = std::function<std::string(const std::string& argument)>;
void SetScriptVerb(const std::string& verb, ScriptVerb handler);
// The handler's answer, or why there is none.
std::string RunScriptVerb(const std::string& verb, const std::string& argument);

// One command per line; `#` starts a comment; blank lines are skipped.
AutomationScript ParseAutomationScript(const std::string& text);

// Reads a script file (not a folder, at most MAX_SCRIPT_BYTES); on failure returns false with the reason.
bool ReadAutomationScriptFile(const std::string& path, std::string& text, std::string& error);

} // namespace eng
