#pragma once
#include <functional>
#include <string>

// Where a tap on a house ad's "get it" part goes. A child's tap must never leave the game
// by itself: the store page opens only once an adult has answered the parental gate,
// shown over the paused ad; `done` runs when the gate closes, and the ad plays on.
// Without a gate in the scene the tap is only logged.
void OpenHouseAdStorePage(const std::string& storeUrl, std::function<void()> done);
