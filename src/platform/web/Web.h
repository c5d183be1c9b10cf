#pragma once
#include <functional>
#include <string>

struct SDL_Window;

// The browser's side of the platform layer, built only into the browser build. The page
// (page/pre.js) has mounted the data folder from IndexedDB before the game starts and writes
// it back after changes; the functions here are what the game's own code needs of the page.
namespace eng::web {

// Hands the frame loop to the browser: frame() runs once per animation frame until it returns
// false. Returns at once; nothing of the caller's stack may be used by frame().
void RunFrames(std::function<bool()> frame);

// The page's size in device pixels (its CSS size times devicePixelRatio), so that the picture
// is as sharp as the screen.
void PagePixelSize(int& width, int& height);
// Makes the window the page's size in device pixels after a resize, a rotation or a move to
// a screen of another density; true when it changed.
bool FollowPageSize(SDL_Window* window);

// The screen's safe area from the page (env(safe-area-inset-*)), for Screen: the part of the
// content (x, y, width, height in window pixels from the top left) clear of the insets.
void FollowSafeArea(int x, int y, int width, int height);

// Opens the address in a new tab now, while the tap that asked for it still counts as the
// player's; a browser that refuses gets it at the next touch.
void OpenInNewTab(const std::string& url);

// Hands a written picture to the player: the share sheet where the browser has one, else a
// download. Returns where it went, in words for the popup.
std::string OfferPicture(const std::string& path);

// For the page and its tests: frames run and frames drawn so far.
void FrameDone(bool drawn);

} // namespace eng::web
