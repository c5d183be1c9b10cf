/*
 * Turns the text of an automation script into a list of commands, one per line, and stops at the
 * first line it can't accept. A table of command words gives the number of words and numbers to
 * expect, but dump, wait, ad and the stage form of screenshot are read by their own branches,
 * which pick the final kind from the second word. Plain commands then pass a range check before
 * they join the list. Reading a script file into text is a separate step that comes before
 * parsing. Apart from parsing, a process-wide table maps verbs to handlers that can be set,
 * removed and run by name.
 */
#include "platform/app/AutomationScript.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <sys/stat.h>

#include "platform/app/AppOptions.h"
#include "platform/core/NumberText.h"

namespace eng {
namespace {

using Kind = AutomationCommand::Kind;

// The shape of one command line. For the commands with several forms (wait, dump, ad, and
// screenshot with "stage") the parser branches off before it uses the counts, so for those forms
// the counts here don't decide what is accepted.
struct Syntax {
    // For commands with several forms this is only the starting kind: "dump log x.txt" starts as
    // DumpTree and ends as DumpLog.
    Kind kind;
    int numbers; // how many numbers follow
    bool text;   // a word or path follows (before the numbers for touch)
    // Quoted in the error when a line has the wrong number of words or a word that is not a
    // number, so it has to follow any change to the accepted form.
    const char* usage;
};

// Built on the first call and kept for the life of the process, so the parser can hold a reference
// to an entry. The lookup is exact: "Tap" is not "tap".
const std::map<std::string, Syntax>& Commands() {
    static const std::map<std::string, Syntax> commands = {
        {"size", {Kind::Size, 2, false, "size W H"}},
        {"safe-area", {Kind::SafeArea, 4, false, "safe-area X Y W H"}},
        {"platform", {Kind::Platform, 0, true, "platform desktop|android|ios"}},
        {"lang", {Kind::Lang, 0, true, "lang CODE"}},
        {"seed", {Kind::Seed, 1, false, "seed N"}},
        {"scene", {Kind::Scene, 0, true, "scene NAME"}},
        {"frames", {Kind::Frames, 1, false, "frames N"}},
        {"seconds", {Kind::Seconds, 1, false, "seconds S"}},
        {"wait", {Kind::WaitScene, 0, true, "wait scene NAME [SECONDS] | wait reload [SECONDS]"}},
        {"tap", {Kind::Tap, 2, false, "tap X Y"}},
        {"press", {Kind::Press, 2, false, "press X Y"}},
        {"move", {Kind::Move, 2, false, "move X Y"}},
        {"release", {Kind::Release, 2, false, "release X Y"}},
        {"touch", {Kind::Touch, 2, true, "touch PHASE X Y"}},
        {"touch2", {Kind::Touch2, 2, true, "touch2 PHASE X Y"}},
        {"click", {Kind::Click, 0, true, "click NAME"}},
        {"reveal", {Kind::Reveal, 0, true, "reveal NAME"}},
        {"equip", {Kind::Equip, 0, true, "equip GROUP/ITEM"}},
        {"unequip", {Kind::Unequip, 0, true, "unequip GROUP/ITEM"}},
        {"paint", {Kind::Paint, 1, true, "paint GROUP/ITEM N"}},
        {"key", {Kind::Key, 0, true, "key escape|down"}},
        {"screenshot", {Kind::Screenshot, 0, true, "screenshot FILE | screenshot stage FILE"}},
        {"dump", {Kind::DumpTree, 0, true, "dump tree|prefs|log|memory|ads|frames|sounds FILE"}},
        {"ad", {Kind::AdWatch, 0, true, "ad watch|close|tap"}},
        {"quit", {Kind::Quit, 0, false, "quit"}},
    };
    return commands;
}

// Returns why a command is refused, or an empty string when it is accepted. It indexes numbers
// without testing their count, so the parser must call it only after the words have been counted
// and the numbers stored.
std::string Check(const AutomationCommand& c, const std::vector<std::string>& words) {
    switch (c.kind) {
    case Kind::Size:
        // Comparing with the floor rejects fractions: 1280.5 has the floor 1280 and is refused. A
        // side of 0 is refused as well.
        if (c.numbers[0] < 1 || c.numbers[1] < 1 || c.numbers[0] != std::floor(c.numbers[0]) ||
            c.numbers[1] != std::floor(c.numbers[1]))
            return "the size needs two whole numbers of pixels above 0";
        if (c.numbers[0] > MAX_SCREEN_SIDE || c.numbers[1] > MAX_SCREEN_SIDE)
            return "the size cannot be larger than " + std::to_string(MAX_SCREEN_SIDE) + " pixels a side";
        break;
    case Kind::SafeArea:
        // Only width and height must not be negative; X and Y may be. A width or height of 0 is
        // accepted.
        if (c.numbers[2] < 0 || c.numbers[3] < 0)
            return "the safe area cannot have a negative size";
        for (float v : c.numbers)
            if (std::abs(v) > float(MAX_SCREEN_SIDE))
                return "the safe area must lie within " + std::to_string(MAX_SCREEN_SIDE) + " pixels";
        break;
    case Kind::Platform:
        // Letter case matters here, unlike in Application::ParsePlatform: "Android" is refused.
        if (c.text != "desktop" && c.text != "android" && c.text != "ios")
            return "unknown platform " + c.text + " (desktop, android or ios)";
        break;
    case Kind::Paint:
        // Paint numbers run from 0 to 1000; 1001 and 2.5 are both refused.
        if (c.numbers[0] < 0 || c.numbers[0] != std::floor(c.numbers[0]) || c.numbers[0] > 1000)
            return "paint needs the number of one of the item's paints, 0 (its own) or more";
        break;
    case Kind::Seed:
        if (c.numbers[0] < 0 || c.numbers[0] != std::floor(c.numbers[0]) || c.numbers[0] > 4294967295.0)
            return "seed needs a whole number >= 0";
        break;
    case Kind::Frames:
        // Zero frames is a valid command; the upper limit is for a single command, not for the
        // script as a whole.
        if (c.numbers[0] < 0 || c.numbers[0] != std::floor(c.numbers[0]))
            return "frames needs a whole number >= 0";
        if (c.numbers[0] > MAX_SCRIPT_FRAMES)
            return "frames cannot be more than " + std::to_string(MAX_SCRIPT_FRAMES) + " at a time";
        break;
    case Kind::Seconds:
        if (c.numbers[0] < 0)
            return "seconds cannot be negative";
        // The limit on frames expressed in seconds, at 60 frames to the second. Fractions such as
        // 0.5 are fine here.
        if (c.numbers[0] > MAX_SCRIPT_FRAMES / 60)
            return "seconds cannot be more than " + std::to_string(MAX_SCRIPT_FRAMES / 60) + " at a time";
        break;
    case Kind::Tap:
    case Kind::Press:
    case Kind::Move:
    case Kind::Release:
        // Negative positions are allowed, since the limit is on the distance from 0 along each
        // axis. It bounds the size of the number and does not test whether the point is on the
        // screen.
        for (float v : c.numbers)
            if (std::abs(v) > MAX_SCRIPT_COORDINATE)
                return "a position must lie within 100000 pixels";
        break;
    case Kind::Touch:
    case Kind::Touch2:
        for (float v : c.numbers)
            if (std::abs(v) > MAX_SCRIPT_COORDINATE)
                return "a position must lie within 100000 pixels";
        if (c.text != "begin" && c.text != "move" && c.text != "stationary" && c.text != "end" &&
            c.text != "cancel")
            return "unknown touch phase " + c.text + " (begin, move, stationary, end or cancel)";
        break;
    case Kind::Key:
        if (c.text != "escape" && c.text != "down")
            return "unknown key " + c.text + " (escape or down)";
        break;
    // The other kinds that reach this point carry free text or nothing, so a language or scene
    // name is not looked up while parsing.
    default:
        break;
    }
    (void)words;
    return "";
}

} // namespace

namespace {
// A local static, so the table exists by the first use, even if that use comes during the start-up
// of another source file.
std::map<std::string, ScriptVerb>& ScriptVerbs() {
    static std::map<std::string, ScriptVerb> verbs;
    return verbs;
}
} // namespace

// Setting a verb again replaces its handler. An empty handler removes the verb, and removing one
// that was not set does nothing.
void SetScriptVerb(const std::string& verb, ScriptVerb handler) {
    if (handler)
        ScriptVerbs()[verb] = std::move(handler);
    else
        ScriptVerbs().erase(verb);
}

// Passes on what the handler returns, or a message when the verb has no handler. The handler runs
// from its place in the table, so it must not replace or remove its own verb while running.
std::string RunScriptVerb(const std::string& verb, const std::string& argument) {
    auto it = ScriptVerbs().find(verb);
    if (it == ScriptVerbs().end())
        return "nothing on the screen answers " + verb;
    return it->second(argument);
}

// All or nothing: on the first bad line the commands gathered so far are dropped and error names
// the line, so a caller can't run half a script. Empty text gives no commands and no error.
AutomationScript ParseAutomationScript(const std::string& text) {
    AutomationScript script;
    std::istringstream in(text);
    std::string lineText;
    int lineNo = 0;
    while (std::getline(in, lineText)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // what a text editor shows.
        ++lineNo;
        // Measured before the comment is cut off, so a long comment can also exceed the limit.
        if (lineText.size() > MAX_SCRIPT_LINE) {
            script.error = "line " + std::to_string(lineNo) + ": longer than " +
                           std::to_string(MAX_SCRIPT_LINE) + " characters";
            script.commands.clear();
            return script;
        }
        // A '#' starts a comment even in the middle of a word: "screenshot a#1.png" is read as
        // "screenshot a".
        if (auto hash = lineText.find('#'); hash != std::string::npos)
            lineText.erase(hash);
        // Reading by words drops repeated blanks, tabs and the carriage return of a Windows line
        // ending.
        std::istringstream words(lineText);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        // Clears the commands and returns a copy of the script, so that each error below can be a
        // single return statement.
        auto fail = [&](const std::string& why) {
            script.error = "line " + std::to_string(lineNo) + ": " + why;
            script.commands.clear();
            return script;
        };
        auto it = Commands().find(w[0]);
        if (it == Commands().end())
            return fail("unknown command " + w[0]);
        const Syntax& syn = it->second;
        // The line number travels with the command, so it can still be traced to its line after
        // parsing.
        AutomationCommand cmd{syn.kind, lineNo, {}, {}};
        size_t next = 1;
        if (syn.kind == Kind::DumpTree) {
            // The word count is settled first, so w[1] and w[2] exist in the code below.
            if (w.size() != 3)
                return fail("expected: " + std::string(syn.usage));
            if (w[1] == "tree")
                cmd.kind = Kind::DumpTree;
            else if (w[1] == "prefs")
                cmd.kind = Kind::DumpPrefs;
            else if (w[1] == "log")
                cmd.kind = Kind::DumpLog;
            else if (w[1] == "memory")
                cmd.kind = Kind::DumpMemory;
            else if (w[1] == "ads")
                cmd.kind = Kind::DumpAds;
            else if (w[1] == "frames")
                cmd.kind = Kind::DumpFrames;
            else if (w[1] == "sounds")
                cmd.kind = Kind::DumpSounds;
            else
                return fail("unknown dump " + w[1] + " (tree, prefs, log, memory, ads, frames or sounds)");
            cmd.text = w[2];
            script.commands.push_back(cmd);
            continue;
        }
        // The stage alone, as the camera's photo takes it: no UI, no ads.
        if (syn.kind == Kind::Screenshot && w.size() == 3 && w[1] == "stage") {
            cmd.kind = Kind::ScreenshotStage;
            cmd.text = w[2];
            script.commands.push_back(cmd);
            continue;
        }
        // The bound is in real time: the point is a slow machine, or a slow browser, whose game clock
        // runs on while the files are read.
        if (syn.kind == Kind::WaitScene) {
            const bool reload = w.size() >= 2 && w[1] == "reload";
            // The size is tested before w[1] is read, which keeps a bare "wait" from reading past
            // the end. "wait reload" takes two or three words, "wait scene NAME" three or four.
            if (reload ? w.size() > 3 : ((w.size() != 3 && w.size() != 4) || w[1] != "scene"))
                return fail("expected: " + std::string(syn.usage));
            // Where the optional number of seconds would stand. In "wait scene menu 5" that is
            // index 3, and the four words show it is present; "wait scene menu" has three words
            // and keeps the default.
            const size_t boundAt = reload ? 2 : 3;
            if (reload)
                cmd.kind = Kind::WaitReload;
            else
                cmd.text = w[2];
            float bound = reload ? DEFAULT_RELOAD_WAIT_SECONDS : DEFAULT_SCENE_WAIT_SECONDS;
            if (w.size() == boundAt + 1) {
                if (!ParseFloat(w[boundAt], bound))
                    return fail("not a number: " + w[boundAt] + " (expected: " + syn.usage + ")");
                // A bound of 0 is refused, not taken to mean waiting without limit.
                if (bound <= 0 || bound > MAX_SCENE_WAIT_SECONDS)
                    return fail(std::string(reload ? "a reload" : "a scene") +
                                " may be waited for more than 0 and at most " +
                                std::to_string(int(MAX_SCENE_WAIT_SECONDS)) + " seconds");
            }
            cmd.numbers.push_back(bound);
            script.commands.push_back(cmd);
            continue;
        }
        if (syn.kind == Kind::AdWatch) {
            if (w.size() != 2)
                return fail("expected: " + std::string(syn.usage));
            if (w[1] == "watch")
                cmd.kind = Kind::AdWatch;
            else if (w[1] == "close")
                cmd.kind = Kind::AdClose;
            else if (w[1] == "tap")
                cmd.kind = Kind::AdTap;
            else
                return fail("unknown ad command " + w[1] + " (watch, close or tap)");
            script.commands.push_back(cmd);
            continue;
        }
        // The command word, the text if there is one, and the numbers: "touch begin 10 20" gives 1
        // + 1 + 2 = 4. A bare "click" gets past the next branch and fails on this count.
        size_t expected = 1 + (syn.text ? 1 : 0) + size_t(syn.numbers);
        // Names and paths may not contain blanks except for click and reveal, whose name is the
        // rest of the line.
        if ((syn.kind == Kind::Click || syn.kind == Kind::Reveal) && w.size() >= 2) {
            cmd.text = lineText.substr(lineText.find(w[1]));
            while (!cmd.text.empty() && std::isspace(static_cast<unsigned char>(cmd.text.back())))
                cmd.text.pop_back();
            script.commands.push_back(cmd);
            continue;
        }
        if (w.size() != expected)
            return fail("expected: " + std::string(syn.usage));
        // The text comes before the numbers: for "paint hats/red 2" it takes w[1] and leaves next
        // at 2, where the number is.
        if (syn.text)
            cmd.text = w[next++];
        for (int i = 0; i < syn.numbers; ++i, ++next) {
            float v;
            if (!ParseFloat(w[next], v))
                return fail("not a number: " + w[next] + " (expected: " + syn.usage + ")");
            cmd.numbers.push_back(v);
        }
        if (auto why = Check(cmd, w); !why.empty())
            return fail(why);
        script.commands.push_back(cmd);
    }
    return script;
}

// Fills text with the raw bytes and returns true, or returns false with the reason in error. Use
// text only after true: a read that breaks off, or a file over the limit, leaves the part read so
// far in it.
bool ReadAutomationScriptFile(const std::string& path, std::string& text, std::string& error) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return false;
    }
    // Opening a folder for reading can succeed on Linux and fail only at the first read, so it is
    // caught here, where the message can say what is wrong.
    if (S_ISDIR(st.st_mode)) {
        error = "the script " + path + " is a folder, not a file";
        return false;
    }
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return false;
    }
    text.clear();
    char buffer[65536];
    size_t n;
    bool tooLong = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        // Tested before the block is added, so text does not grow past the limit and a file of
        // exactly that size still passes. Counting while reading also covers a source whose size
        // is not known beforehand, such as a pipe.
        if (text.size() + n > MAX_SCRIPT_BYTES) {
            tooLong = true;
            break;
        }
        text.append(buffer, n);
    }
    // A short read looks the same at the end of the file and on an error; this tells them apart
    // and has to come before the stream is closed.
    const bool failed = std::ferror(in);
    std::fclose(in);
    if (tooLong) {
        // Shifting by 20 divides by 1048576, turning bytes into whole megabytes.
        error = "the script " + path + " is larger than " + std::to_string(MAX_SCRIPT_BYTES >> 20) + " MB";
        return false;
    }
    if (failed) {
        error = "cannot read the script " + path;
        return false;
    }
    return true;
}

} // namespace eng
