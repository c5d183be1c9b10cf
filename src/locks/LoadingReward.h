#pragma once
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneNode.h"
#include "platform/ui/Button.h"

// The unlock dialog's waiting state: polls for a rewarded ad once a second and shows it
// when one is ready; after ten seconds without one the item is unlocked anyway, so a
// player without ads is never stuck.
class LoadingReward : public eng::Behaviour {
    ENG_CLASS(LoadingReward)
  public:
    static void Describe(eng::ClassBuilder<LoadingReward>& c);

    static constexpr float WAIT_LENGTH = 10.0f;
    static constexpr float POLL_INTERVAL = 1.0f;
    static constexpr const char* IN_DOWNLOAD = "inDownload";

    static inline eng::Ref<LoadingReward> instance;

    // Node with the UI image whose fill draws the progress bar.
    eng::Ref<eng::SceneNode> fillLoading;
    eng::Ref<eng::Button> btnNo;
    eng::Ref<eng::Button> btnYes;
    // The unlock dialog (the same node as Locking.dialogUnlock).
    eng::Ref<eng::SceneNode> dialog;

    // Waiting look, buttons off, and the wait begins.
    void LoadingON();
    // The offer look with an empty bar.
    void LoadingOff();

    eng::StepRoutine CorWaitForReward();

    // The callback given to every rewarded ad. It may run on the ad service's thread, so
    // it only hands the unlock to the main thread, which runs it at the next frame.
    static const std::function<void()>& RewardCallback();

  protected:
    void Awake() override;

  private:
    void SetFill(float amount);
    void SetDialogLook(bool waiting);

    double startTime = 0;
};
