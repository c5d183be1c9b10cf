#pragma once
#include <string_view>

#include "platform/ads/AdTypes.h"

// Build settings: the advertising unit identifiers, one per format, used on every platform.
// Placeholders until the publisher's own units are entered.
namespace AdSettings {

inline constexpr std::string_view REWARDED_UNIT_ID = "ca-app-pub-0000000000000000/0000000000";
inline constexpr std::string_view INTERSTITIAL_UNIT_ID = "ca-app-pub-0000000000000000/0000000001";
inline constexpr std::string_view BANNER_UNIT_ID = "ca-app-pub-0000000000000000/0000000002";

// Taps on the ad test panel's hidden spot that only count, before it starts to switch the panel.
inline constexpr int TEST_PANEL_CLICKS = 7;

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

// The request of interstitials and banners: content for all ages, treated as directed at
// children, no personalised ads, in this order. Rewarded requests stay plain.
inline eng::AdQuery ChildSafeRequest() {
    eng::AdQuery query;
    query.AddExtra("max_ad_content_rating", "G").TagForChildren(true).AddExtra("npa", "1");
    return query;
}

} // namespace AdSettings
