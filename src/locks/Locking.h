#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneSingleton.h"
#include "platform/ui/Image.h"

// Lock state of the wardrobe items and the unlock dialog's commands. Lives on the node
// named "Canvas" of the dress-up scene. An item is unlocked for good once its unlock key
// holds a non-zero value in the store.
class Locking : public eng::Behaviour {
    ENG_CLASS(Locking)
  public:
    static void Describe(eng::ClassBuilder<Locking>& c);

    // The index of the viewed group list, written by the group panel.
    static constexpr const char* NUMBER_DOLL_KEY = "number_doll";
    static constexpr const char* STAR_EXIT = "StarExit";
    static constexpr float HIDE_DELAY = 2.0f;

    // Shown at start unless the store holds 1 under the node's own name.
    std::vector<eng::Ref<eng::SceneNode>> unlock;
    eng::Ref<eng::SceneNode> dialogUnlock;
    // The dialog's picture of the item it unlocks (the item button's own icon); optional.
    eng::Ref<eng::UiImage> imgItem;
    // Shown over the item's button when it is unlocked (a template: stars that sparkle
    // in one by one); optional.
    eng::Ref<eng::SceneNode> unlockStars;
    static constexpr float STARS_SEC = 2.6f; // how long the stars stay
    // The marker whose dialog was opened last; the unlock works on it.
    eng::Ref<eng::SceneNode> curent_Marker;
    int32_t index_group = 0;

    // This scene's Locking, found on "Canvas" on first use and again after a scene change.
    static eng::Ref<Locking> Instance();

    // Marker name + "Group" + group index + "number_doll" + list index, e.g. "Lock3Group2number_doll1".
    // Stored data depends on this exact form.
    static std::string UnlockKey(const std::string& markerName, int32_t indexGroup, int32_t numberDoll);
    // The key of a marker at the selected group of the list being viewed.
    std::string CurrentUnlockKey(const std::string& markerName) const;

    void UnLockObject();
    void DisableLock();

    // The item under a marker may be shown in other places too (a group in several lists):
    // the screen that owns the panels answers with the unlock key of every place showing
    // it, and repaints its markers once they are stored. Without it only the marker's own
    // key is stored.
    std::function<std::vector<std::string>(eng::SceneNode* marker)> keysOfSameItem;
    std::function<void()> afterUnlock;

    // Button bindings: the marker's button passes its own node.
    void BtnLock(eng::SceneNode* g_o);
    void BtnReward();
    // Declines the offer, or gives up the wait for a video: the item stays locked.
    void BtnNoReward();

    // A video closed before its reward: the dialog comes back, showing the item still
    // locked and the video to try again.
    void StillLocked();

  protected:
    void Start() override;

  private:
    eng::StepRoutine FFF();
    eng::StepRoutine RemoveStars(eng::Ref<eng::SceneNode> stars);
    void SetDialogShown(bool shown);

    int32_t number_doll = 0;
    // The last delayed hide started; a new unlock does not stop an earlier one.
    eng::RoutineRef cor;
    static inline eng::SceneSingleton<Locking> _Instance;
};
