#include "platform/app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/NumberText.h"

namespace eng {
namespace {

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

} // namespace

ParsedOptions ParseAppOptions(const std::vector<std::string>& args) {
    ParsedOptions r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            if (out.empty()) {
                r.error = a + " needs a value, not an empty text";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--check")
            o.check = true;
        else if (a == "--fps")
            o.fps = true;
        else if (a == "--watch")
            o.watch = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--scene") {
            if (!value(o.scene))
                return r;
        } else if (a == "--script") {
            if (!value(o.script))
                return r;
        } else if (a == "--content") {
            if (!value(o.contentDir))
                return r;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir))
                return r;
        } else if (a == "--lang") {
            if (!value(o.lang))
                return r;
        } else if (a == "--ads") {
            if (!value(o.ads))
                return r;
        } else if (a == "--deny-permission") {
            if (!value(v))
                return r;
            o.deniedPermissions.push_back(v);
        } else if (a == "--platform") {
            if (!value(o.platform))
                return r;
            if (o.platform != "desktop" && o.platform != "android" && o.platform != "ios") {
                r.error = "--platform must be desktop, android or ios, not " + o.platform;
                return r;
            }
        } else if (a == "--frames") {
            if (!value(v))
                return r;
            if (!ParseInt(v, o.frames) || o.frames < 0) {
                r.error = "--frames needs a whole number of frames, not " + v;
                return r;
            }
        } else if (a == "--seed") {
            if (!value(v))
                return r;
            int seed = 0;
            if (!ParseInt(v, seed) || seed < 0) {
                r.error = "--seed needs a whole number >= 0, not " + v;
                return r;
            }
            o.seed = uint32_t(seed);
        } else if (a == "--size") {
            if (!value(v))
                return r;
            auto parts = Split(v, 'x');
            if (parts.size() != 2 || !ParseInt(parts[0], o.width) || !ParseInt(parts[1], o.height) ||
                o.width <= 0 || o.height <= 0) {
                r.error = "--size needs WIDTHxHEIGHT in pixels, like 1280x720, not " + v;
                return r;
            }
            if (o.width > MAX_SCREEN_SIDE || o.height > MAX_SCREEN_SIDE) {
                r.error = "--size cannot be larger than " + std::to_string(MAX_SCREEN_SIDE) +
                          " pixels a side, not " + v;
                return r;
            }
        } else if (a == "--safe-area") {
            if (!value(v))
                return r;
            auto parts = Split(v, ',');
            Rect rect;
            if (parts.size() != 4 || !ParseFloat(parts[0], rect.x) || !ParseFloat(parts[1], rect.y) ||
                !ParseFloat(parts[2], rect.width) || !ParseFloat(parts[3], rect.height)) {
                r.error = "--safe-area needs X,Y,W,H in pixels, not " + v;
                return r;
            }
            const float limit = float(MAX_SCREEN_SIDE);
            if (rect.width < 0 || rect.height < 0 || std::abs(rect.x) > limit || std::abs(rect.y) > limit ||
                rect.width > limit || rect.height > limit) {
                r.error = "--safe-area needs a size of 0 or more and every number within " +
                          std::to_string(MAX_SCREEN_SIDE) + " pixels, not " + v;
                return r;
            }
            o.safeArea = rect;
        } else {
            r.error = "unknown option " + a + " (see --help)";
            return r;
        }
    }
    return r;
}

std::string AppUsage(const std::string& program) {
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
