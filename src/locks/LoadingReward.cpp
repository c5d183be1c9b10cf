#include "locks/LoadingReward.h"

#include <algorithm>
#include <cmath>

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
    c.field("countdown", &LoadingReward::countdown);
    c.privateField("startTime", &LoadingReward::startTime).nonSerialized();
    c.method("LoadingON", &LoadingReward::LoadingON);
    c.method("LoadingOff", &LoadingReward::LoadingOff);
    c.method("CancelWait", &LoadingReward::CancelWait);
}

void LoadingReward::Awake() {
    instance.Claim(this);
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

void LoadingReward::SetCountdown(double elapsed) {
    if (auto* text = countdown.Get())
        text->text = std::to_string(std::max(1, int(std::ceil(WAIT_LENGTH - elapsed - 1e-6))));
}

void LoadingReward::SetDialogLook(bool waitingLook) {
    if (auto* node = dialog.Get())
        if (auto* animator = node->GetComponent<eng::Animator>()) {
            animator->SetBool(IN_DOWNLOAD, waitingLook);
            animator->SetBool(AGAIN, false);
        }
    // "No" stays live in the wait: it gives the wait up.
    if (auto* b = btnNo.Get())
        b->SetInteractable(true);
    if (auto* b = btnYes.Get())
        b->SetInteractable(!waitingLook);
}

void LoadingReward::HideDialog() {
    if (auto* node = dialog.Get())
        node->SetActive(false);
}

void LoadingReward::LoadingON() {
    SetDialogLook(true);
    // One wait at a time: a dialog reopened from another marker must not leave a second
    // wait (and a second unlock) running.
    StopAllRoutines();
    corut = StartRoutine(CorWaitForReward());
}

void LoadingReward::LoadingOff() {
    SetDialogLook(false);
    SetFill(0);
    SetCountdown(0);
}

void LoadingReward::CancelWait() {
    if (waiting)
        eng::Log::Info("LoadingReward: the wait was given up; the item stays locked");
    StopAllRoutines();
    waiting = false;
    LoadingOff();
}

void LoadingReward::ShowAgainLook() {
    if (auto* node = dialog.Get())
        if (auto* animator = node->GetComponent<eng::Animator>())
            animator->SetBool(AGAIN, true);
}

eng::StepRoutine LoadingReward::CorWaitForReward() {
    bool running = true;
    waiting = true;
    startTime = eng::Time::GameTime();
    SetCountdown(0);
    co_await eng::WaitSeconds{POLL_INTERVAL};
    while (running) {
        double elapsed = eng::Time::GameTime() - startTime;
        SetFill(float(elapsed / WAIT_LENGTH));
        SetCountdown(elapsed);
        if (AdReady()) {
            SetFill(1);
            running = false;
            waiting = false;
            eng::Ref<LoadingReward> self(this);
            // The dialog gives way in the frame the video covers it, never a frame before.
            auto opened = [self] {
                if (auto* me = self.Get()) {
                    me->LoadingOff();
                    me->HideDialog();
                }
            };
            auto closedEarly = [] {
                if (auto locking = Locking::Instance())
                    locking->StillLocked();
            };
            auto ads = CarefulRewardAdmobAds::instance;
            // A video that was accepted but cannot be shown unlocks the item, as no
            // video at all does once the wait is over: the child asked and waited.
            if (!ads || !ads->Show(RewardCallback(), RewardCallback(), opened, closedEarly)) {
                LoadingOff();
                HideDialog();
            }
        } else if (!AdReady() && elapsed >= WAIT_LENGTH) {
            running = false;
            waiting = false;
            if (auto locking = Locking::Instance())
                locking->UnLockObject();
            LoadingOff();
            HideDialog();
        }
        if (running)
            co_await eng::WaitSeconds{POLL_INTERVAL};
    }
}
