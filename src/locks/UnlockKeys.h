#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Where an unlock is kept. Each unlock is stored twice:
//  * under its place, Locking::UnlockKey ("Lock2Group3number_doll0": marker, group index,
//    list index), which stores of every earlier version hold and the panels read;
//  * under the item's own name, "unlocked:" + its templateId ("unlocked:Hair1/hair3"), which
//    no content update moves.
// At start the place keys are made again from the named ones, so an item keeps its unlock
// wherever an update moves it, and a place an item left no longer unlocks the one now there.
namespace unlockkeys {

// Written once a store holds the named keys of every place key it held.
constexpr const char* NAMED_KEYS_WRITTEN = "unlock_names_written";

// One item's place in the wardrobe panels: the list it is shown in, the group's index in that
// list, the item's index in the group. An item shown in several lists has a place in each.
struct ItemPlace {
    std::string templateId;
    int32_t list = 0;
    int32_t group = 0;
    int32_t place = 0;
};

std::string NamedKey(const std::string& templateId);
// The place key of an item place; the lock marker at place p is named "Lock" + p.
std::string PlaceKey(const ItemPlace& at);

// Brings the store's place keys in line with its named keys. A store that never had named keys
// (written by an earlier version) first gets one for every item whose place key is set: the
// places are the ones that version showed, as long as this content moved no lockable item
// (tools/check_art.py holds the record). Returns how many place keys changed.
int DeriveUnlockKeys(const std::vector<ItemPlace>& places);

} // namespace unlockkeys
