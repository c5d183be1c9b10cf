/*
 * Reads and writes lists in PrefsStore as a count key and numbered element keys, and keeps the
 * worn outfit as one such list. Adding or removing an item loads the whole list, changes it and
 * writes it whole. The count is taken as a claim to be checked: StoredCount reads it, ListBound
 * turns it into the number of indexes to look at, and ReportDamagedCount logs a mismatch while the
 * elements found are still used.
 */
#include "wardrobe/RestoringDollState.h"

#include <algorithm>
#include <optional>

#include "platform/core/Log.h"
#include "wardrobe/EquippableItem.h"

using eng::Log;
using eng::PrefsStore;

std::unique_ptr<RestoringDollState> RestoringDollState::_inst;

RestoringDollState::Item::Item(const std::string& initStr) {
    SetFromString(initStr);
}

void RestoringDollState::Item::SetFromString(const std::string& str) {
    full = str;
    auto slash = str.find('/');
    // The second find looks for a further slash: "Dress/Red" splits, "Dress" and "a/b/c" throw,
    // and "/Red" passes with an empty group name.
    if (slash == std::string::npos || str.find('/', slash + 1) != std::string::npos)
        throw SplittingError();
    groupName = str.substr(0, slash);
    itemName = str.substr(slash + 1);
}

RestoringDollState::RestoringDollState() : strEquippedItemsList("EquippedItemsList") {}

RestoringDollState& RestoringDollState::Inst() {
    // The constructor is private, so std::make_unique could not call it.
    if (!_inst)
        _inst.reset(new RestoringDollState());
    return *_inst;
}

void RestoringDollState::AddToSaved(const EquippableItem& item) {
    auto list = LoadEquipped();
    bool stored =
        std::any_of(list.begin(), list.end(), [&](const Item& e) { return e.ToString() == item.templateId; });
    if (stored)
        Log::Error("Alredy added!");
    else
        list.emplace_back(item.templateId);
    // Runs for a duplicate too: the same list is written again, which closes gaps in the numbering
    // and sets the count right.
    SaveEquipped(list);
}

void RestoringDollState::RemoveFromSaved(const EquippableItem& item) {
    auto list = LoadEquipped();
    std::erase_if(list, [&](const Item& e) { return e.ToString() == item.templateId; });
    SaveEquipped(list);
}

void RestoringDollState::ClearSaved() {
    // An empty list deletes the elements within the bound and leaves the count key in place with
    // 0.
    SaveEquipped({});
}

int32_t RestoringDollState::GetSavedCount() const {
    return GetListCount(strEquippedItemsList);
}

std::vector<RestoringDollState::Item> RestoringDollState::LoadEquipped() const {
    // One stored name that does not split throws SplittingError out of the whole load, and so out
    // of AddToSaved and RemoveFromSaved before they write.
    return LoadList<Item>(strEquippedItemsList,
                          [](const std::string& key) { return Item(PrefsStore::GetString(key)); });
}

void RestoringDollState::SaveEquipped(const std::vector<Item>& list) const {
    SaveList<Item>(strEquippedItemsList, list,
                   [](const std::string& key, const Item& e) { PrefsStore::SetString(key, e.ToString()); });
}

namespace {

// The count key's value when it holds a number, else nothing. A missing count with elements behind
// it is damage too: the store drops a count it cannot read (too large, a fraction, bytes), and
// reading it as 0 would put the defaults over the outfit that is there.
std::optional<int32_t> StoredCount(const std::string& listName) {
    const std::string key = RestoringDollState::CountKey(listName);
    if (!PrefsStore::HasKey(key)) {
        for (int32_t i = 0; i < RestoringDollState::MAX_LIST_COUNT; ++i)
            if (PrefsStore::HasKey(RestoringDollState::ElementKey(listName, i)))
                return std::nullopt;
        return 0;
    }
    // A value that is not a number gives back the default, so two different defaults expose it: a
    // stored 7 reads as 7 and 7, a stored -1 as -1 and -1, but text as -1 and -2.
    const int32_t a = PrefsStore::GetInt(key, -1), b = PrefsStore::GetInt(key, -2);
    if (a != b)
        return std::nullopt; // stored as text
    return a;
}

// The last damage reported, so that it is said once per spell rather than on every read.
std::string lastReported;

} // namespace

int32_t RestoringDollState::ListBound(const std::string& listName) {
    // A count of 3 looks at indexes 0 to 2; a count of -1 or 5000, or one that cannot be read,
    // looks at all MAX_LIST_COUNT indexes.
    auto stored = StoredCount(listName);
    return stored && *stored >= 0 && *stored <= MAX_LIST_COUNT ? *stored : MAX_LIST_COUNT;
}

int32_t RestoringDollState::GetListCount(const std::string& listName) {
    const int32_t bound = ListBound(listName);
    int32_t n = 0;
    for (int32_t i = 0; i < bound; ++i)
        if (PrefsStore::HasKey(ElementKey(listName, i)))
            ++n;
    return n;
}

bool RestoringDollState::HasDamagedCount(const std::string& listName) {
    // A count of 5 with elements only at 0, 1 and 3 is damaged, since three are found.
    auto stored = StoredCount(listName);
    return !stored || *stored != GetListCount(listName);
}

void RestoringDollState::ReportDamagedCount(const std::string& listName, int32_t bound) {
    if (!HasDamagedCount(listName)) {
        // A sound count ends the spell, whichever list it belongs to, so the next mismatch is
        // logged even when its text is the same.
        lastReported.clear();
        return;
    }
    const std::string key = CountKey(listName);
    auto stored = StoredCount(listName);
    int32_t n = 0;
    for (int32_t i = 0; i < bound; ++i)
        if (PrefsStore::HasKey(ElementKey(listName, i)))
            ++n;
    // Three cases: a number that disagrees with the elements, a count key holding text, and
    // elements without a count key.
    const std::string claim = stored ? "a count of " + std::to_string(*stored)
                              : PrefsStore::HasKey(key)
                                  ? "the text \"" + PrefsStore::GetString(key) + "\" as its count"
                                  : "no count it can read";
    // Every outfit change reads the list again before writing it whole: say it once, not on each read.
    const std::string report = listName + '\n' + claim + '\n' + std::to_string(n);
    if (report == lastReported)
        return;
    lastReported = report;
    Log::Warning("RestoringDollState: the stored list " + listName + " has " + claim + " but " +
                 std::to_string(n) + (n == 1 ? " element" : " elements") + "; reading those");
}

std::vector<std::string> RestoringDollState::LoadStrList(const std::string& listName) {
    return LoadList<std::string>(listName, [](const std::string& key) { return PrefsStore::GetString(key); });
}

void RestoringDollState::SaveStrList(const std::string& listName, const std::vector<std::string>& list) {
    SaveList<std::string>(
        listName, list, [](const std::string& key, const std::string& e) { PrefsStore::SetString(key, e); });
}
