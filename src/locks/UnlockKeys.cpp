/*
 * Makes place keys and named keys agree for the given item places. The first pass runs once per
 * store and copies unlocks from places to names; the second runs on each call and takes the names
 * as the truth. The order matters: without the names, the second pass would delete the unlocks of
 * an older store.
 */
#include "locks/UnlockKeys.h"

#include "locks/Locking.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

using eng::PrefsStore;

namespace unlockkeys {

std::string NamedKey(const std::string& templateId) {
    return "unlocked:" + templateId;
}

std::string PlaceKey(const ItemPlace& at) {
    return Locking::UnlockKey("Lock" + std::to_string(at.place), at.group, at.list);
}

int DeriveUnlockKeys(const std::vector<ItemPlace>& places) {
    if (PrefsStore::GetInt(NAMED_KEYS_WRITTEN, 0) != 1) {
        int named = 0;
        for (const ItemPlace& at : places)
            if (PrefsStore::GetInt(PlaceKey(at), 0) != 0 &&
                PrefsStore::GetInt(NamedKey(at.templateId), 0) == 0) {
                PrefsStore::SetInt(NamedKey(at.templateId), 1);
                ++named;
            }
        PrefsStore::SetInt(NAMED_KEYS_WRITTEN, 1);
        if (named > 0)
            eng::Log::Info("Locking: " + std::to_string(named) +
                           " unlocks now kept under their items' names too");
    }
    int changed = 0;
    for (const ItemPlace& at : places) {
        // Any value but 0 unlocks, as the panels read it.
        const bool unlocked = PrefsStore::GetInt(NamedKey(at.templateId), 0) != 0;
        const std::string key = PlaceKey(at);
        // An item shown in two lists but unlocked in one gets its name in the first pass; here the
        // other place is set to 1, and the result is 1.
        if (unlocked && PrefsStore::GetInt(key, 0) == 0) {
            PrefsStore::SetInt(key, 1);
            ++changed;
        } else if (!unlocked && PrefsStore::HasKey(key)) {
            // The unlock of an item that has moved away: it goes with that item.
            PrefsStore::DeleteKey(key);
            ++changed;
        }
    }
    return changed;
}

} // namespace unlockkeys
