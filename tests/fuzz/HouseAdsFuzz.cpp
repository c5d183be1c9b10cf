// The house-ad list (content/ads/house_ads.json) and the `--ads FILE` settings through their readers,
// against the shipped content folder, so that pictures named in the list are looked up as the game does.
#include "FuzzSupport.h"

#include <string>

#include "platform/ads/HouseAdSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    if (size == 0)
        return 0;
    // The first byte picks the reader, so that one corpus serves both.
    const std::string text(fuzz::Text(data + 1, size - 1));
    if (data[0] & 1) {
        eng::HouseAdSettings settings;
        std::string error;
        (void)eng::HouseAdSettings::FromJsonText(text, "ads.json", settings, error);
        // The file form goes through the same reader after telling a mode name from a path.
        (void)eng::HouseAdSettings::FromArgument(fuzz::WriteScratch("ads.json", text), settings, error);
    } else {
        auto catalog = eng::HouseAdCatalog::Parse(text, DRESSUP_SOURCE_DIR "/content");
        (void)catalog;
    }
    return 0;
}
