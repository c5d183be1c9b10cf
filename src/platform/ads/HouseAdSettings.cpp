/*
 * Turns a command argument or JSON text into HouseAdSettings, and the content folder's list of
 * house ads into a HouseAdCatalog. Both readers check strictly and name the offending place by its
 * path in the JSON, such as "/0/video/fps". Settings are all or nothing, with the first problem
 * reported in a string. The catalog collects its problems instead: a malformed list yields no
 * creatives and an error, while a picture missing on disk costs just the creative that uses it and
 * leaves a warning.
 */
#include "platform/ads/HouseAdSettings.h"

#include "platform/core/JsonText.h"
#include "platform/core/SafeFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace eng {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// What the slow mode sets, in seconds; a settings file can still override either one.
constexpr double SLOW_INIT_DELAY = 3.0;
constexpr double SLOW_LOAD_LATENCY = 6.0;

// Larger than any ad list or settings file by far.
constexpr size_t MAX_FILE_BYTES = 1 << 20;

bool ReadText(const std::string& path, std::string& text, std::string& why) {
    return ReadFileBounded(path, MAX_FILE_BYTES, text, why);
}

// A text field that must be there and not be empty.
bool NeedText(const json& object, const char* key, const std::string& where, std::string& out,
              std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) {
        // With where as "/0" and the key "title" this reads "/0/title: missing".
        error = where + "/" + key + ": missing";
        return false;
    }
    if (!it->is_string() || it->get<std::string>().empty()) {
        error = where + "/" + key + ": must be a text that is not empty";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Far beyond what an ad waits or plays: a larger number would only overflow the screen's sums.
constexpr double MAX_SECONDS = 3600;
constexpr double MAX_FPS = 120;

// Writes a limit for an error message without the six decimals std::to_string gives: "3600.000000"
// loses its zeros up to the point, then the point, and becomes "3600". The point stops the
// erasing, so the zeros of the whole part stay.
std::string Number(double v) {
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// Despite its name the key may be absent: that succeeds and leaves the default already in out. A
// key that is present must hold a finite number above 0, with the limit itself allowed, so 0 and
// null are errors.
bool NeedPositive(const json& object, const char* key, const std::string& where, double& out,
                  std::string& error, double most = MAX_SECONDS) {
    auto it = object.find(key);
    if (it == object.end())
        return true;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0 ||
        it->get<double>() > most) {
        error = where + "/" + key + ": must be a number above 0 and at most " + Number(most);
        return false;
    }
    out = it->get<double>();
    return true;
}

} // namespace

// The match is exact, so "Fill" is no mode. FromArgument takes an empty result as a sign to try
// the text as a file path.
std::optional<HouseAdSettings::Mode> HouseAdSettings::ParseMode(const std::string& name) {
    if (name == "fill")
        return Mode::Fill;
    if (name == "nofill")
        return Mode::NoFill;
    if (name == "fail")
        return Mode::Fail;
    if (name == "slow")
        return Mode::Slow;
    if (name == "never")
        return Mode::Never;
    return std::nullopt;
}

const char* HouseAdSettings::ModeName(Mode mode) {
    switch (mode) {
    case Mode::Fill:
        return "fill";
    case Mode::NoFill:
        return "nofill";
    case Mode::Fail:
        return "fail";
    case Mode::Slow:
        return "slow";
    case Mode::Never:
        return "never";
    }
    // Reached only by a value outside the enum; leaving default out of the switch lets compilers
    // warn when a new mode has no name here.
    return "?";
}

bool HouseAdSettings::FromArgument(const std::string& arg, HouseAdSettings& out, std::string& error) {
    // Starts from the defaults, so a failed call leaves those in out and not the caller's earlier
    // values.
    out = HouseAdSettings{};
    // Modes are tried before files: a file called "slow" has to be given as "./slow" to be read.
    if (auto mode = ParseMode(arg)) {
        out.mode = *mode;
        // The comma joins both assignments into one statement, so both depend on the condition.
        if (out.mode == Mode::Slow)
            out.initDelay = SLOW_INIT_DELAY, out.loadLatency = SLOW_LOAD_LATENCY;
        return true;
    }
    std::string text, why;
    if (!ReadText(arg, text, why)) {
        error = arg + ": neither a mode (fill, nofill, fail, slow, never) nor a file that can be read (" +
                why + ")";
        return false;
    }
    return FromJsonText(text, arg, out, error);
}

bool HouseAdSettings::FromJsonText(const std::string& text, const std::string& source, HouseAdSettings& out,
                                   std::string& error) {
    // Filled in aside and copied to out at the very end, so a file with an error changes nothing
    // there.
    HouseAdSettings s;
    JsonText parsed = ParseJsonText(text, false);
    if (!parsed.Ok()) {
        error = source + ": not valid JSON (" + parsed.error + ")";
        return false;
    }
    const json& doc = parsed.doc;
    if (!doc.is_object()) {
        error = source + ": must be an object like {\"mode\": \"fill\"}";
        return false;
    }
    // A new setting must be added here and to the message below, or files that use it are refused.
    static const char* KEYS[] = {"mode", "initDelay", "loadLatency", "rewardSeconds", "closeAfterSeconds"};
    // A misspelled key is an error, as it would otherwise leave a default in force without a word.
    for (auto& [key, value] : doc.items()) {
        (void)value;
        if (std::find(std::begin(KEYS), std::end(KEYS), key) == std::end(KEYS)) {
            error = source + ": /" + key +
                    ": unknown setting (mode, initDelay, loadLatency, rewardSeconds, closeAfterSeconds)";
            return false;
        }
    }
    if (auto it = doc.find("mode"); it != doc.end()) {
        // The type is tested first because get<std::string>() throws on a value that is not a
        // string.
        auto mode = it->is_string() ? ParseMode(it->get<std::string>()) : std::nullopt;
        if (!mode) {
            error = source + ": /mode: must be fill, nofill, fail, slow or never";
            return false;
        }
        s.mode = *mode;
        // Must come before the numbers are read, so that those in the file win: {"mode": "slow",
        // "loadLatency": 2} gives an initDelay of 3 and a loadLatency of 2.
        if (s.mode == Mode::Slow)
            s.initDelay = SLOW_INIT_DELAY, s.loadLatency = SLOW_LOAD_LATENCY;
    }
    std::string why;
    // The chain stops at the first bad value, so why describes that one. The empty where makes the
    // path start at the key, as in "/initDelay".
    if (!NeedPositive(doc, "initDelay", "", s.initDelay, why) ||
        !NeedPositive(doc, "loadLatency", "", s.loadLatency, why) ||
        !NeedPositive(doc, "rewardSeconds", "", s.rewardSeconds, why) ||
        !NeedPositive(doc, "closeAfterSeconds", "", s.closeAfterSeconds, why)) {
        error = source + ": " + why;
        return false;
    }
    out = s;
    return true;
}

HouseAdCatalog HouseAdCatalog::Load(const std::string& contentFolder) {
    std::string path = (fs::path(contentFolder) / FILE).string();
    std::string text;
    std::error_code ec;
    // The form with an error code does not throw; a path that cannot be examined counts as absent,
    // giving an empty catalog with no error.
    if (!fs::exists(path, ec))
        return {}; // a content folder without house ads
    if (std::string why; !ReadText(path, text, why)) {
        HouseAdCatalog c;
        c.errors.push_back(std::string(FILE) + ": cannot be read (" + why + "); no house ads");
        return c;
    }
    return Parse(text, contentFolder);
}

// The text is passed in, but the pictures it names are looked up on disk under contentFolder.
HouseAdCatalog HouseAdCatalog::Parse(const std::string& text, const std::string& contentFolder) {
    HouseAdCatalog c;
    const std::string file = FILE;
    // Also discards the creatives accepted so far: a malformed third entry empties a list whose
    // first two were good. Warnings already collected stay.
    auto fail = [&](const std::string& why) {
        c.creatives.clear();
        c.errors.push_back(file + ": " + why + "; no house ads");
        return c;
    };
    JsonText parsed = ParseJsonText(text, false);
    if (!parsed.Ok())
        return fail("not valid JSON (" + parsed.error + ")");
    const json& doc = parsed.doc;
    if (!doc.is_array())
        return fail("must be a list of creatives");
    for (size_t i = 0; i < doc.size(); ++i) {
        const json& item = doc[i];
        // Counts places in the file, from 0, so the numbers in messages still fit after an entry
        // has been left out.
        const std::string where = "/" + std::to_string(i);
        if (!item.is_object())
            return fail(where + ": must be an object with title, picture, video and store");
        HouseAdCreative cr;
        std::string error;
        if (!NeedText(item, "title", where, cr.title, error) ||
            !NeedText(item, "picture", where, cr.picture, error) ||
            !NeedText(item, "store", where, cr.store, error))
            return fail(error);
        // The address goes to the link opener as it is: nothing in it may end or bend that line.
        const bool plain = std::none_of(cr.store.begin(), cr.store.end(), [](char ch) {
            // Without the cast, bytes from 0x80 up would be negative where char is signed and be
            // taken for control characters.
            return static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f;
        });
        if (!cr.store.starts_with("https://") || !plain)
            return fail(where + "/store: must be an https:// address without spaces or control characters");
        auto video = item.find("video");
        if (video == item.end())
            return fail(where + "/video: missing");
        if (!video->is_object())
            return fail(where + "/video: must be an object with frames or scroll");
        bool hasFrames = video->contains("frames"), hasScroll = video->contains("scroll");
        // Equal means both or neither, and exactly one is wanted.
        if (hasFrames == hasScroll)
            return fail(where + "/video: needs either frames (a list of pictures) or scroll (one picture)");
        if (hasFrames) {
            const json& frames = (*video)["frames"];
            if (!frames.is_array() || frames.empty())
                return fail(where + "/video/frames: must be a list of pictures that is not empty");
            for (size_t k = 0; k < frames.size(); ++k) {
                if (!frames[k].is_string() || frames[k].get<std::string>().empty())
                    return fail(where + "/video/frames/" + std::to_string(k) + ": must be a picture's path");
                cr.frames.push_back(frames[k].get<std::string>());
            }
            // Optional, with MAX_FPS as its limit in place of the limit for seconds: 120 passes
            // and 121 fails the whole list.
            if (!NeedPositive(*video, "fps", where + "/video", cr.framesPerSecond, error, MAX_FPS))
                return fail(error);
        } else {
            if (!NeedText(*video, "scroll", where + "/video", cr.scroll, error) ||
                !NeedPositive(*video, "seconds", where + "/video", cr.scrollSeconds, error))
                return fail(error);
        }
        // A missing picture drops this creative only.
        std::vector<std::string> pictures = cr.frames;
        // The title picture and the scroll picture join the frames here so that one pair of loops
        // checks them all.
        pictures.push_back(cr.picture);
        if (!cr.scroll.empty())
            pictures.push_back(cr.scroll);
        // Done for every picture before the disk is looked at: a path that is refused fails the
        // whole list, even if another picture of this creative is missing.
        for (auto& p : pictures)
            if (ContentRelativePath(p).empty())
                return fail(where + ": the picture " + p + " is not a path inside the content folder");
        std::string missing;
        for (auto& p : pictures) {
            std::error_code ec;
            // A folder of that name does not count, and a path that cannot be examined is treated
            // as missing instead of throwing.
            if (!fs::is_regular_file(fs::path(contentFolder) / p, ec)) {
                missing = p;
                break;
            }
        }
        if (!missing.empty()) {
            c.warnings.push_back(file + ": " + where + ": the picture " + missing + " is missing; \"" +
                                 cr.title + "\" is left out");
            continue;
        }
        c.creatives.push_back(std::move(cr));
    }
    // An empty list in the file ends here too, with no creatives and no errors.
    return c;
}

} // namespace eng
