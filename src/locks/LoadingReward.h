#pragma once
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneSingleton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

// The unlock dialog's waiting state: polls for a rewarded ad once a second and shows it
// when one is ready; after ten seconds without one the item is unlocked anyway, so a
// player without ads is never stuck. The wait counts its seconds down on the dialog and
// can be given up with the dialog's "no" button (the item stays locked). The dialog stays
// until the video covers it, so the bare screen never shows between the two.
class LoadingReward : public eng::Behaviour {
    ENG_CLASS(LoadingReward)
  public:
    static void Describe(eng::ClassBuilder<LoadingReward>& c);

    static constexpr float WAIT_LENGTH = 10.0f;
    static constexpr float POLL_INTERVAL = 1.0f;
    static constexpr const char* IN_DOWNLOAD = "inDownload";
    // The dialog's look after a video closed before its reward: still locked, try again.
    static constexpr const char* AGAIN = "again";

    static inline eng::SceneSingleton<LoadingReward> instance;

    // Node with the UI image whose fill draws the progress bar.
    eng::Ref<eng::SceneNode> fillLoading;
    eng::Ref<eng::Button> btnNo;
    eng::Ref<eng::Button> btnYes;
    // The unlock dialog (the same node as Locking.dialogUnlock).
    eng::Ref<eng::SceneNode> dialog;
    // The seconds left of the wait, counted down; optional.
    eng::Ref<eng::Text> countdown;

    // Waiting look, buttons off, and the wait begins.
    void LoadingON();
    // The offer look with an empty bar.
    void LoadingOff();
    // Stops a running wait and puts the offer look back; nothing is unlocked.
    void CancelWait();
    // The offer again, marked as a second try.
    void ShowAgainLook();
    bool Waiting() const { return waiting; }

    eng::StepRoutine CorWaitForReward();

    // The callback given to every rewarded ad. It may run on the ad service's thread, so
    // it only hands the unlock to the main thread, which runs it at the next frame.
    static const std::function<void()>& RewardCallback();

  protected:
    void Awake() override;

  private:
    void SetFill(float amount);
    void SetCountdown(double elapsed);
    void SetDialogLook(bool waiting);
    void HideDialog();

    double startTime = 0;
    bool waiting = false;
    // The running wait for a reward, if any.
    eng::RoutineRef corut;
};
