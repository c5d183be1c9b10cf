#include "wardrobe/RestoringDollState.h"

#include <algorithm>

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
    if (slash == std::string::npos || str.find('/', slash + 1) != std::string::npos)
        throw SplittingError();
    groupName = str.substr(0, slash);
    itemName = str.substr(slash + 1);
}

RestoringDollState::RestoringDollState() : strEquippedItemsList("EquippedItemsList") {}

RestoringDollState& RestoringDollState::Inst() {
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
    SaveEquipped(list);
}

void RestoringDollState::RemoveFromSaved(const EquippableItem& item) {
    auto list = LoadEquipped();
    std::erase_if(list, [&](const Item& e) { return e.ToString() == item.templateId; });
    SaveEquipped(list);
}

void RestoringDollState::ClearSaved() {
    SaveEquipped({});
}

int32_t RestoringDollState::GetSavedCount() const {
    return GetListCount(strEquippedItemsList);
}

std::vector<RestoringDollState::Item> RestoringDollState::LoadEquipped() const {
    return LoadList<Item>(strEquippedItemsList,
                          [](const std::string& key) { return Item(PrefsStore::GetString(key)); });
}

void RestoringDollState::SaveEquipped(const std::vector<Item>& list) const {
    SaveList<Item>(strEquippedItemsList, list,
                   [](const std::string& key, const Item& e) { PrefsStore::SetString(key, e.ToString()); });
}

int32_t RestoringDollState::GetListCount(const std::string& listName) {
    return PrefsStore::GetInt(CountKey(listName), 0);
}

std::vector<std::string> RestoringDollState::LoadStrList(const std::string& listName) {
    return LoadList<std::string>(listName, [](const std::string& key) { return PrefsStore::GetString(key); });
}

void RestoringDollState::SaveStrList(const std::string& listName, const std::vector<std::string>& list) {
    SaveList<std::string>(
        listName, list, [](const std::string& key, const std::string& e) { PrefsStore::SetString(key, e); });
}
