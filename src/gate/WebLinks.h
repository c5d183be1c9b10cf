#pragma once
#include <string>

// The store and more-games pages, chosen by the platform the game runs on at each call:
// the store app's own address on Android and iOS, the Android store's web page elsewhere
// (desktop and editor runs, which have no store app).
class WebLinks {
  public:
    WebLinks() = delete;

    static const std::string ANDROID_LISTING;
    static const std::string IOS_LISTING;
    static const std::string ANDROID_LISTING_WEB;
    static const std::string ANDROID_MORE_GAMES;
    static const std::string IOS_MORE_GAMES;
    static const std::string ANDROID_MORE_GAMES_WEB;

    // This game's store page, for rating it.
    static void RateGame();
    // The publisher's other games; on iOS the page of one featured game.
    static void OpenMoreGames();
};
