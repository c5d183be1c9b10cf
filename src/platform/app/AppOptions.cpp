/*
 * Turns the command-line arguments into an AppOptions and builds the help text. Two lookup tables
 * drive the parsing: one maps a flag to the bool it sets, the other maps an option to a function
 * that reads and checks its value. ParseAppOptions walks the arguments once, trying the flags
 * first, and stops at the first error. Failures travel as text, with an empty string meaning
 * success, so nothing here prints or exits.
 */
#include "platform/app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "platform/core/NumberText.h"

namespace eng {
namespace {

// Accepts the text only when the number uses all of it: "12" passes, while "12px", "", " 12" and
// "+12" fail, as does a number too large for int. A failed call can still have changed out: "12px"
// leaves 12 there.
bool ParseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, sep))
        parts.push_back(part);
    return parts;
}

// The options without a value.
const std::map<std::string, bool AppOptions::*>& Flags() {
    // Built on the first call and shared afterwards. The reference matters: ParseAppOptions
    // compares find() from one call with end() from another, which is valid only on the same map.
    static const std::map<std::string, bool AppOptions::*> flags = {
        {"--headless", &AppOptions::headless}, {"--check", &AppOptions::check}, {"--fps", &AppOptions::fps},
        {"--watch", &AppOptions::watch},       {"--help", &AppOptions::help},   {"-h", &AppOptions::help},
    };
    return flags;
}

// Reads an option's value into the options; the error text when the value does not fit.
using Reader = std::function<std::string(AppOptions&, const std::string& v)>;

// Makes a reader that stores the value unchecked in the given field, so plain text options need no
// function of their own.
Reader Text(std::string AppOptions::*field) {
    return [field](AppOptions& o, const std::string& v) {
        o.*field = v;
        return std::string();
    };
}

std::string ReadPlatform(AppOptions& o, const std::string& v) {
    if (v != "desktop" && v != "android" && v != "ios")
        return "--platform must be desktop, android or ios, not " + v;
    o.platform = v;
    return "";
}

// Parses straight into the options, so a refused "-5" is already stored in frames when the error
// returns. Zero is accepted.
std::string ReadFrames(AppOptions& o, const std::string& v) {
    if (!ParseInt(v, o.frames) || o.frames < 0)
        return "--frames needs a whole number of frames, not " + v;
    return "";
}

std::string ReadSeed(AppOptions& o, const std::string& v) {
    // Read as a signed int first, so the range is 0 to 2147483647, and a refused value leaves the
    // stored seed alone.
    int seed = 0;
    if (!ParseInt(v, seed) || seed < 0)
        return "--seed needs a whole number >= 0, not " + v;
    o.seed = uint32_t(seed);
    return "";
}

std::string ReadSize(AppOptions& o, const std::string& v) {
    auto parts = Split(v, 'x');
    // The count is tested first because the parts are indexed right after it. "1280x720" splits
    // into "1280" and "720"; "1280" alone gives one part and is refused.
    if (parts.size() != 2 || !ParseInt(parts[0], o.width) || !ParseInt(parts[1], o.height) || o.width <= 0 ||
        o.height <= 0)
        return "--size needs WIDTHxHEIGHT in pixels, like 1280x720, not " + v;
    if (o.width > MAX_SCREEN_SIDE || o.height > MAX_SCREEN_SIDE)
        return "--size cannot be larger than " + std::to_string(MAX_SCREEN_SIDE) + " pixels a side, not " + v;
    return "";
}

std::string ReadSafeArea(AppOptions& o, const std::string& v) {
    auto parts = Split(v, ',');
    // Filled locally and copied to the options only after both checks pass, so a bad value never
    // leaves half a rectangle behind.
    Rect rect;
    if (parts.size() != 4 || !ParseFloat(parts[0], rect.x) || !ParseFloat(parts[1], rect.y) ||
        !ParseFloat(parts[2], rect.width) || !ParseFloat(parts[3], rect.height))
        return "--safe-area needs X,Y,W,H in pixels, not " + v;
    const float limit = float(MAX_SCREEN_SIDE);
    // The position may be negative but the size may not. Each number is bounded by itself; whether
    // the area fits inside the window is not checked here.
    if (rect.width < 0 || rect.height < 0 || std::abs(rect.x) > limit || std::abs(rect.y) > limit ||
        rect.width > limit || rect.height > limit)
        return "--safe-area needs a size of 0 or more and every number within " +
               std::to_string(MAX_SCREEN_SIDE) + " pixels, not " + v;
    o.safeArea = rect;
    return "";
}

// The options that take a value.
const std::map<std::string, Reader>& Readers() {
    static const std::map<std::string, Reader> readers = {
        {"--scene", Text(&AppOptions::scene)},
        {"--script", Text(&AppOptions::script)},
        {"--content", Text(&AppOptions::contentDir)},
        {"--data-dir", Text(&AppOptions::dataDir)},
        {"--lang", Text(&AppOptions::lang)},
        {"--ads", Text(&AppOptions::ads)},
        {"--deny-permission",
         [](AppOptions& o, const std::string& v) {
             // Adds to a list, so the option can be repeated to refuse several permissions; for
             // the other options a later value replaces the earlier one.
             o.deniedPermissions.push_back(v);
             return std::string();
         }},
        {"--platform", ReadPlatform},
        {"--frames", ReadFrames},
        {"--seed", ReadSeed},
        {"--size", ReadSize},
        {"--safe-area", ReadSafeArea},
    };
    return readers;
}

} // namespace

// On an error the result still holds whatever was read before it, so test error before using the
// options.
ParsedOptions ParseAppOptions(const std::vector<std::string>& args) {
    ParsedOptions r;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (auto flag = Flags().find(a); flag != Flags().end()) {
            r.options.*(flag->second) = true;
            continue;
        }
        auto reader = Readers().find(a);
        if (reader == Readers().end())
            r.error = "unknown option " + a + " (see --help)";
        else if (i + 1 >= args.size())
            r.error = a + " needs a value";
        else if (args[++i].empty())
            r.error = a + " needs a value, not an empty text";
        else
            r.error = reader->second(r.options, args[i]);
        // Reached only by options that take a value. The ++i above has already consumed that
        // value, whatever it looks like, so "--script -" passes "-" on as the script.
        if (!r.error.empty())
            return r;
    }
    return r;
}

std::string AppUsage(const std::string& program) {
    // The list is written by hand: an option added to Flags or Readers needs its own line here to
    // show up in the help.
    return "Usage: " + program + R"( [options]

  --headless              run without a window (no display needed)
  --scene NAME            start in content/scenes/NAME.json instead of the loading screen
  --frames N              run N frames (of 1/60 s headless), then exit
  --script FILE           headless: run an automation script (- for standard input)
  --check                 load every scene and template of the content folder, report every error
  --content DIR           use another content folder
  --data-dir DIR          keep the player's data in DIR
  --size WxH              window or screen size in pixels (default 1280x720)
  --safe-area X,Y,W,H     simulate a screen notch: the part of the window the game may use
  --platform NAME         desktop (default), android or ios: simulate the phone paths
  --lang CODE             language of the texts (default: the system's, else English)
  --deny-permission NAME  refuse a runtime permission the first time it is asked for
  --seed N                fix the random draws (the parental gate's questions), to replay a session
  --ads MODE|FILE         the house ads: fill (default), nofill (no ad ever loads), fail (ads load
                          but fail to show), slow (slow start and loads), never (the ad service
                          never starts); or a JSON file with mode, initDelay, loadLatency,
                          rewardSeconds, closeAfterSeconds
  --watch                 reload the current scene within a second when a scene, template,
                          picture or language file of the content folder is saved
  --fps                   show the frame counter (frames in the last second) over every scene
  --help                  this text
)";
}

} // namespace eng
