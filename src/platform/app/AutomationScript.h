#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

// One line of an automation script.
struct AutomationCommand {
    enum class Kind {
        Size, SafeArea, Platform, Lang, Scene, // set-up: before the first frame
        Frames, Seconds, Tap, Press, Move, Release, Touch, Touch2, Click, Key,
        Screenshot, DumpTree, DumpPrefs, DumpLog, Quit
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

// One command per line; `#` starts a comment; blank lines are skipped.
AutomationScript ParseAutomationScript(const std::string& text);

} // namespace eng
