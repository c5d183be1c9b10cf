#pragma once
#include <string_view>

// Build settings for every page the game opens outside itself. Change them here
// only: WebLinks and PrivacyPolicy build their addresses from these values.
namespace LinkSettings {

// Android package id of this game.
inline constexpr std::string_view PACKAGE_ID = "com.dollystudio.dressup";
// Publisher name as the Android store lists it; spaces become "+" in the addresses.
inline constexpr std::string_view PUBLISHER_NAME = "Dolly Studio";
// iOS store id of this game.
inline constexpr std::string_view IOS_APP_ID = "1234567890";
// The publisher's other game that "more games" opens on iOS: its name slug and store id.
inline constexpr std::string_view IOS_FEATURED_APP_SLUG = "dolly-pet-salon";
inline constexpr std::string_view IOS_FEATURED_APP_ID = "1234567891";

// The two stores' web sites.
inline constexpr std::string_view ANDROID_STORE_WEB = "https://play.google.com";
inline constexpr std::string_view IOS_STORE_WEB = "https://apps.apple.com";

// A plain-text file on the publisher's web site.
inline constexpr std::string_view PRIVACY_POLICY_URL = "https://dollystudio.com/privacy-policy.txt";

static_assert(PRIVACY_POLICY_URL.starts_with("https://") &&
              PRIVACY_POLICY_URL.ends_with("/privacy-policy.txt"));
static_assert(ANDROID_STORE_WEB.starts_with("https://") && IOS_STORE_WEB.starts_with("https://"));

} // namespace LinkSettings
