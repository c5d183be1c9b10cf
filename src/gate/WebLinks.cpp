/*
 * Builds the store addresses once, during static initialisation, and opens the one that suits the
 * platform at each call. The LinkSettings values are compile-time constants, so they are ready by
 * then, but another file's static initialiser must not count on these strings being built.
 */
#include "gate/WebLinks.h"

#include "gate/LinkSettings.h"
#include "platform/app/Application.h"

using eng::Application;
using eng::RuntimePlatform;

namespace {

// A value inside a query: spaces as "+", and anything that could end or change the query
// (such as '&', '#', '+') percent-encoded, so an unusual publisher name cannot break the address.
std::string QueryValue(std::string_view text) {
    static const char* const HEX = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would give a negative index into HEX for bytes above 127.
    for (unsigned char ch : text) {
        bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                     ch == '-' || ch == '_' || ch == '.' || ch == '~';
        if (plain)
            out += char(ch);
        else if (ch == ' ')
            out += '+';
        else {
            // High half first, then low: '&' is 0x26 and becomes "%26", so "A&B C" comes out as
            // "A%26B+C".
            out += '%';
            out += HEX[ch >> 4];
            out += HEX[ch & 15];
        }
    }
    return out;
}

// Copies the parts, so views of temporaries such as QueryValue's result need to last only until
// the call's full expression ends.
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (auto p : parts)
        out += p;
    return out;
}

using namespace LinkSettings;

} // namespace

const std::string WebLinks::ANDROID_LISTING = Join({"market://details?id=", QueryValue(PACKAGE_ID)});
const std::string WebLinks::IOS_LISTING = Join({IOS_STORE_WEB, "/app/id", IOS_APP_ID});
const std::string WebLinks::ANDROID_LISTING_WEB =
    Join({ANDROID_STORE_WEB, "/store/apps/details?id=", QueryValue(PACKAGE_ID)});
const std::string WebLinks::ANDROID_MORE_GAMES = Join({"market://search?q=pub:", QueryValue(PUBLISHER_NAME)});
// The slug and id go into the path unencoded, so they must already be valid there.
const std::string WebLinks::IOS_MORE_GAMES =
    Join({IOS_STORE_WEB, "/app/", IOS_FEATURED_APP_SLUG, "/id", IOS_FEATURED_APP_ID});
const std::string WebLinks::ANDROID_MORE_GAMES_WEB =
    Join({ANDROID_STORE_WEB, "/store/apps/developer?id=", QueryValue(PUBLISHER_NAME)});

void WebLinks::RateGame() {
    switch (Application::GetPlatform()) {
    case RuntimePlatform::Android:
        Application::OpenURL(ANDROID_LISTING);
        break;
    case RuntimePlatform::IOS:
        Application::OpenURL(IOS_LISTING);
        break;
    default:
        Application::OpenURL(ANDROID_LISTING_WEB);
        break;
    }
}

void WebLinks::OpenMoreGames() {
    switch (Application::GetPlatform()) {
    case RuntimePlatform::Android:
        Application::OpenURL(ANDROID_MORE_GAMES);
        break;
    case RuntimePlatform::IOS:
        Application::OpenURL(IOS_MORE_GAMES);
        break;
    default:
        Application::OpenURL(ANDROID_MORE_GAMES_WEB);
        break;
    }
}
