#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/prefs/PrefsStore.h"

class EquippableItem;

// The worn outfit as stored names ("Group/Item"), kept in PrefsStore as a named list:
// "alst_" + L + "_cnt" holds the count n and "alst_" + L + "_" + i the elements 0 … n-1.
// Every operation reads the store afresh; the shared instance holds no outfit of its own.
class RestoringDollState {
  public:
    // A stored outfit element that does not split into group and item name.
    class SplittingError : public std::runtime_error {
      public:
        SplittingError() : std::runtime_error("Splitting error") {}
    };

    // One element of the outfit list.
    class Item {
      public:
        explicit Item(const std::string& initStr);
        // Splits at "/" keeping empty parts; anything but exactly two parts throws SplittingError.
        void SetFromString(const std::string& str);
        // The stored text, unchanged.
        std::string ToString() const { return full; }

        std::string groupName;
        std::string itemName;

      private:
        std::string full;
    };

    // The shared instance, made on first use; it lives for the rest of the process.
    static RestoringDollState& Inst();

    // Appends the item's templateId; an item already stored logs "Alredy added!" instead.
    void AddToSaved(const EquippableItem& item);
    // Removes every element equal to the item's templateId.
    void RemoveFromSaved(const EquippableItem& item);
    void ClearSaved();
    int32_t GetSavedCount() const;
    std::vector<Item> LoadEquipped() const;
    void SaveEquipped(const std::vector<Item>& list) const;

    // The generic list format. loadFunc reads the element stored under a key; saveFunc writes
    // one. An empty function throws std::invalid_argument before anything is read or written.
    template <class T>
    static std::vector<T> LoadList(const std::string& listName,
                                   const std::function<T(const std::string&)>& loadFunc);
    template <class T>
    static void SaveList(const std::string& listName, const std::vector<T>& saveList,
                         const std::function<void(const std::string&, const T&)>& saveFunc);
    // The number of elements a load reads: those stored under the first `count` indexes (none when the
    // count and every element are missing), at most MAX_LIST_COUNT; a count that is not a number from 0 to
    // MAX_LIST_COUNT (damage) looks at the first MAX_LIST_COUNT indexes. Missing elements are skipped.
    static int32_t GetListCount(const std::string& listName);
    // True when the stored count is not the number of elements a load reads (a damaged store): writing the
    // list again makes it sound.
    static bool HasDamagedCount(const std::string& listName);
    // More than any wardrobe has items: a larger count can only come from a damaged store.
    static constexpr int32_t MAX_LIST_COUNT = 1000;
    static std::vector<std::string> LoadStrList(const std::string& listName);
    static void SaveStrList(const std::string& listName, const std::vector<std::string>& list);
    // The store's keys of a list: its count and its elements.
    static std::string ListPrefix(const std::string& listName) { return "alst_" + listName; }
    static std::string CountKey(const std::string& listName) { return ListPrefix(listName) + "_cnt"; }
    static std::string ElementKey(const std::string& listName, int32_t index) {
        return ListPrefix(listName) + "_" + std::to_string(index);
    }

  private:
    RestoringDollState();
    // How many indexes a load looks at (see GetListCount); also how far a stale element might reach.
    static int32_t ListBound(const std::string& listName);
    // One line when the stored count differs from the elements stored under the first `bound` indexes.
    static void ReportDamagedCount(const std::string& listName, int32_t bound);

    static std::unique_ptr<RestoringDollState> _inst;
    std::string strEquippedItemsList;
};

template <class T>
std::vector<T> RestoringDollState::LoadList(const std::string& listName,
                                            const std::function<T(const std::string&)>& loadFunc) {
    if (!loadFunc)
        throw std::invalid_argument("loadFunc can't be empty");
    const int32_t bound = ListBound(listName);
    ReportDamagedCount(listName, bound);
    std::vector<T> out;
    for (int32_t i = 0; i < bound; ++i)
        if (eng::PrefsStore::HasKey(ElementKey(listName, i)))
            out.push_back(loadFunc(ElementKey(listName, i)));
    return out;
}

template <class T>
void RestoringDollState::SaveList(const std::string& listName, const std::vector<T>& saveList,
                                  const std::function<void(const std::string&, const T&)>& saveFunc) {
    if (!saveFunc)
        throw std::invalid_argument("saveFunc can't be empty");
    int32_t oldCount = ListBound(listName);
    auto n = int32_t(saveList.size());
    for (int32_t i = 0; i < n; ++i)
        saveFunc(ElementKey(listName, i), saveList[size_t(i)]);
    // No stale element may stay behind a shorter list.
    for (int32_t i = n; i < oldCount; ++i)
        eng::PrefsStore::DeleteKey(ElementKey(listName, i));
    // The count goes last, so it never names an element that was not written.
    eng::PrefsStore::SetInt(CountKey(listName), n);
}
