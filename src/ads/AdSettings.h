#pragma once
#include <string_view>

// Build settings: the advertising unit identifiers, one per format, used on every platform.
// Placeholders until the publisher's own units are entered.
namespace AdSettings {

inline constexpr std::string_view REWARDED_UNIT_ID = "ca-app-pub-0000000000000000/0000000000";
inline constexpr std::string_view INTERSTITIAL_UNIT_ID = "ca-app-pub-0000000000000000/0000000001";
inline constexpr std::string_view BANNER_UNIT_ID = "ca-app-pub-0000000000000000/0000000002";

// "ca-app-pub-", 16 digits, "/", 10 digits: a mistyped identifier fails the build, not a request.
constexpr bool IsAdUnitId(std::string_view id) {
    constexpr std::string_view PREFIX = "ca-app-pub-";
    if (id.size() != PREFIX.size() + 16 + 1 + 10 || !id.starts_with(PREFIX))
        return false;
    for (size_t i = PREFIX.size(); i < id.size(); ++i) {
        bool slash = i == PREFIX.size() + 16;
        if (slash ? id[i] != '/' : (id[i] < '0' || id[i] > '9'))
            return false;
    }
    return true;
}

static_assert(IsAdUnitId(REWARDED_UNIT_ID) && IsAdUnitId(INTERSTITIAL_UNIT_ID) && IsAdUnitId(BANNER_UNIT_ID));

} // namespace AdSettings
