#include "locks/LoadingReward.h"

#include "ads/CarefulRewardAdmobAds.h"
#include "locks/Locking.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

namespace {

bool AdReady() {
    auto ads = CarefulRewardAdmobAds::instance;
    return ads && ads->IsReadyToShow();
}

// Looked up when it runs: the scene may have changed since the ad was shown.
void UnlockAfterReward() {
    if (auto locking = Locking::Instance())
        locking->UnLockObject();
    else
        eng::Log::Warning("LoadingReward: reward earned, but no Locking in the scene to unlock the item");
}

} // namespace

void LoadingReward::Describe(eng::ClassBuilder<LoadingReward>& c) {
    c.base<eng::Behaviour>();
    c.field("fillLoading", &LoadingReward::fillLoading);
    c.field("btnNo", &LoadingReward::btnNo);
    c.field("btnYes", &LoadingReward::btnYes);
    c.field("dialog", &LoadingReward::dialog);
    c.privateField("startTime", &LoadingReward::startTime).nonSerialized();
    c.method("LoadingON", &LoadingReward::LoadingON);
    c.method("LoadingOff", &LoadingReward::LoadingOff);
}

void LoadingReward::Awake() {
    instance = this;
}

const std::function<void()>& LoadingReward::RewardCallback() {
    static const std::function<void()> callback = [] { eng::MainThread::Post(&UnlockAfterReward); };
    return callback;
}

void LoadingReward::SetFill(float amount) {
    if (auto* node = fillLoading.Get())
        if (auto* image = node->GetComponent<eng::UiImage>())
            image->SetFillAmount(amount);
}

void LoadingReward::SetDialogLook(bool waiting) {
    if (auto* node = dialog.Get())
        if (auto* animator = node->GetComponent<eng::Animator>())
            animator->SetBool(IN_DOWNLOAD, waiting);
    for (auto& button : {btnNo, btnYes})
        if (auto* b = button.Get())
            b->SetInteractable(!waiting);
}

void LoadingReward::LoadingON() {
    SetDialogLook(true);
    // One wait at a time: a dialog reopened from another marker must not leave a second
    // wait (and a second unlock) running.
    StopAllRoutines();
    StartRoutine(CorWaitForReward());
}

void LoadingReward::LoadingOff() {
    SetDialogLook(false);
    SetFill(0);
}

eng::StepRoutine LoadingReward::CorWaitForReward() {
    bool running = true;
    startTime = eng::Time::GameTime();
    co_await eng::WaitSeconds{POLL_INTERVAL};
    while (running) {
        double elapsed = eng::Time::GameTime() - startTime;
        SetFill(float(elapsed / WAIT_LENGTH));
        if (AdReady()) {
            SetFill(1);
            running = false;
            LoadingOff();
            if (auto* node = dialog.Get())
                node->SetActive(false);
            if (auto ads = CarefulRewardAdmobAds::instance)
                // A video that was accepted but cannot be shown unlocks the item, as no
                // video at all does once the wait is over: the child asked and waited.
                ads->Show(RewardCallback(), RewardCallback());
        } else if (!AdReady() && elapsed >= WAIT_LENGTH) {
            if (auto locking = Locking::Instance())
                locking->UnLockObject();
            running = false;
            LoadingOff();
            if (auto* node = dialog.Get())
                node->SetActive(false);
        }
        if (running)
            co_await eng::WaitSeconds{POLL_INTERVAL};
    }
}
