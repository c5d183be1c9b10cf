/*
 * Runs the unlock dialog and turns a granted unlock into stored keys. BtnLock opens the dialog and
 * remembers the tapped marker in curent_Marker; BtnReward and BtnNoReward pass the player's answer
 * to LoadingReward. UnLockObject works on the remembered marker, so BtnLock has to come first: it
 * stores the keys, closes the dialog and leaves two routines to clear away the marker and the
 * stars.
 */
#include "locks/Locking.h"

#include "locks/LoadingReward.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"

using eng::PrefsStore;

void Locking::Describe(eng::ClassBuilder<Locking>& c) {
    c.base<eng::Behaviour>();
    c.field("unlock", &Locking::unlock);
    c.field("dialogUnlock", &Locking::dialogUnlock);
    c.field("curent_Marker", &Locking::curent_Marker);
    c.field("index_group", &Locking::index_group);
    c.privateField("number_doll", &Locking::number_doll).nonSerialized();
    c.field("unlockStars", &Locking::unlockStars);
    c.field("imgItem", &Locking::imgItem);
    c.method("UnLockObject", &Locking::UnLockObject);
    c.method("DisableLock", &Locking::DisableLock);
    c.method("BtnLock", &Locking::BtnLock);
    c.method("BtnReward", &Locking::BtnReward);
    c.method("BtnNoReward", &Locking::BtnNoReward);
    c.method("StillLocked", &Locking::StillLocked);
}

eng::Ref<Locking> Locking::Instance() {
    if (_Instance)
        return _Instance;
    if (!eng::World::HasCurrent())
        return {};
    eng::SceneNode* canvas = eng::World::Current().Find("Canvas");
    _Instance.Claim(canvas ? canvas->GetComponent<Locking>() : nullptr);
    return _Instance;
}

std::string Locking::UnlockKey(const std::string& markerName, int32_t indexGroup, int32_t numberDoll) {
    return markerName + "Group" + std::to_string(indexGroup) + "number_doll" + std::to_string(numberDoll);
}

// The list index is read from the store on each call; the number_doll member changes only when an
// item is unlocked.
std::string Locking::CurrentUnlockKey(const std::string& markerName) const {
    return UnlockKey(markerName, index_group, PrefsStore::GetInt(NUMBER_DOLL_KEY, 0));
}

void Locking::Start() {
    SetDialogShown(false);
    // Only a stored 1 hides a node here: a missing key reads as 0 and leaves it shown, and so
    // would a 2.
    for (auto& ref : unlock)
        if (auto* node = ref.Get())
            node->SetActive(PrefsStore::GetInt(node->GetName(), 0) != 1);
}

void Locking::SetDialogShown(bool shown) {
    if (auto* dialog = dialogUnlock.Get())
        dialog->SetActive(shown);
}

void Locking::DisableLock() {
    if (auto* marker = curent_Marker.Get())
        if (auto* animator = marker->GetComponent<eng::Animator>())
            animator->SetBool(STAR_EXIT, true);
}

void Locking::UnLockObject() {
    eng::SceneNode* marker = curent_Marker.Get();
    if (!marker) {
        // The marker went with its panel (or the scene) while the dialog was open.
        eng::Log::Warning("Locking: no lock marker to unlock; nothing stored");
        SetDialogShown(false);
        return;
    }
    DisableLock();
    // FFF needs number_doll and the stored key, both set just below; it reads them only after its
    // wait of two seconds.
    cor = StartRoutine(FFF());
    number_doll = PrefsStore::GetInt(NUMBER_DOLL_KEY, 0);
    PrefsStore::SetInt(UnlockKey(marker->GetName(), index_group, number_doll), 1);
    // Keys are positional: the same item elsewhere has keys of its own, and counts as unlocked too.
    if (keysOfSameItem)
        for (const std::string& key : keysOfSameItem(marker))
            PrefsStore::SetInt(key, 1);
    SetDialogShown(false);
    // Taps on the fading marker do nothing.
    if (auto* button = marker->GetComponent<eng::Button>())
        button->SetEnabled(false);
    // Runs after every key is stored, so a repaint that reads the store finds the item unlocked in
    // all its places.
    if (afterUnlock)
        afterUnlock();
    // What the child waited for goes on at once, and stars say well done.
    eng::SceneNode* itemButton = marker->GetParent();
    if (auto* press = itemButton ? itemButton->GetComponent<eng::Button>() : nullptr)
        press->Press();
    // The stars hang on the item's button, not on the marker: FFF may switch the marker off after
    // 2.0 seconds, which would hide them before their 2.6 seconds are over.
    if (eng::SceneNode* stars = unlockStars.Get(); stars && itemButton)
        StartRoutine(RemoveStars(eng::World::Current().Instantiate(*stars, itemButton)));
}

eng::StepRoutine Locking::RemoveStars(eng::Ref<eng::SceneNode> stars) {
    co_await eng::WaitSeconds{STARS_SEC};
    // The copy may have gone with its parent during the wait, so the Ref is asked again before the
    // node is destroyed.
    if (auto* n = stars.Get())
        eng::World::Current().Destroy(n);
}

// The group is read after the wait: if the player switched groups meanwhile, the marker at
// this position belongs to another item and goes only if that item is unlocked too.
eng::StepRoutine Locking::FFF() {
    co_await eng::WaitSeconds{HIDE_DELAY};
    eng::SceneNode* marker = curent_Marker.Get();
    // For example, Lock3 is unlocked in group 2 of list 1 and the player moves to group 4 within
    // two seconds: the key read is "Lock3Group4number_doll1", and the marker stays unless that
    // holds 1.
    if (marker && PrefsStore::GetInt(UnlockKey(marker->GetName(), index_group, number_doll), 0) == 1)
        marker->SetActive(false);
}

void Locking::BtnLock(eng::SceneNode* g_o) {
    if (!g_o) {
        eng::Log::Warning("Locking: BtnLock needs the lock marker node as its argument");
        return;
    }
    SetDialogShown(true);
    // Each opening starts from the plain offer, so a waiting or second-try look from the last item
    // does not carry over.
    if (auto reward = LoadingReward::instance)
        reward->LoadingOff();
    curent_Marker = g_o;
    // The dialog shows which item it unlocks: the picture on the item's own button.
    if (eng::ui::Image* picture = imgItem.Get()) {
        eng::SceneNode* itemButton = g_o->GetParent();
        eng::SceneNode* icon = itemButton ? itemButton->Find("Icon") : nullptr;
        auto* shown = icon ? icon->GetComponent<eng::ui::Image>() : nullptr;
        // Without an icon the sprite is cleared and the tint set to white, or the dialog would go
        // on showing the previous item's picture.
        picture->sprite = shown ? shown->sprite : nullptr;
        picture->color = shown ? shown->color : eng::Color::White();
    }
}

void Locking::StillLocked() {
    eng::SceneNode* marker = curent_Marker.Get();
    if (!marker || !marker->IsActiveInHierarchy()) {
        eng::Log::Info("Locking: the video closed early and its item is no longer shown; nothing to offer");
        return;
    }
    BtnLock(marker);
    // Must follow BtnLock, whose LoadingOff puts the plain offer back and would undo the
    // second-try look.
    if (auto reward = LoadingReward::instance)
        reward->ShowAgainLook();
}

void Locking::BtnReward() {
    if (auto reward = LoadingReward::instance)
        reward->LoadingON();
    else
        eng::Log::Warning(
            "Locking: no LoadingReward in the scene; the unlock dialog cannot wait for a reward");
}

void Locking::BtnNoReward() {
    // The wait is stopped as well as the dialog hidden, since a wait left running unlocks the item
    // after its ten seconds.
    if (auto reward = LoadingReward::instance)
        reward->CancelWait();
    SetDialogShown(false);
}
