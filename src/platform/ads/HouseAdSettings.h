#pragma once
#include <optional>
#include <string>
#include <vector>

namespace eng {

// How the desktop's house-ad service behaves: `--ads MODE` or `--ads FILE`.
struct HouseAdSettings {
    enum class Mode {
        Fill,   // every load fills (the default)
        NoFill, // every load fails with "No fill"
        Fail,   // loads fill, every show fails
        Slow,   // slow start and slow loads
        Never,  // the initialisation never completes
    };
    Mode mode = Mode::Fill;
    double initDelay = 1.0;         // seconds from the request to the completion report
    double loadLatency = 0.3;       // seconds from a load to its outcome
    double rewardSeconds = 5.0;     // the rewarded ad's countdown
    double closeAfterSeconds = 2.0; // the interstitial's close button appears after this

    static std::optional<Mode> ParseMode(const std::string& name);
    static const char* ModeName(Mode mode);
    // A mode name, or a JSON file {"mode", "initDelay", "loadLatency", "rewardSeconds",
    // "closeAfterSeconds"} (every key optional). False with an error naming the file and field.
    static bool FromArgument(const std::string& arg, HouseAdSettings& out, std::string& error);
    // The same from JSON text; `source` names it in errors.
    static bool FromJsonText(const std::string& text, const std::string& source, HouseAdSettings& out,
                             std::string& error);
};

// One of the studio's own games, as a house ad shows it.
struct HouseAdCreative {
    std::string title;
    std::string picture;             // the game's icon
    std::vector<std::string> frames; // the "video": pictures shown in turn...
    double framesPerSecond = 3;
    std::string scroll;       // ...or one wide picture that scrolls past
    double scrollSeconds = 6; // one pass of the scrolling picture
    std::string store;        // the store address it promotes
};

// The creatives of content/ads/house_ads.json (none when there is no such file). A malformed file is one
// error naming the file and field, and no creatives; a creative whose picture is missing is dropped with one
// warning.
struct HouseAdCatalog {
    static constexpr const char* FILE = "ads/house_ads.json";
    std::vector<HouseAdCreative> creatives;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

    static HouseAdCatalog Load(const std::string& contentFolder);
    static HouseAdCatalog Parse(const std::string& text, const std::string& contentFolder);
};

} // namespace eng
