/*
 * Runs rewarded ads as a cycle of request, show and reload. CorLoop waits for the ad service to be
 * ready, then requests an ad whenever rewardedAd is empty. The ad's events land in the handlers,
 * which log them, add a short mark to the test panel and, when the ad has failed or closed, write
 * needReloadAfter for the loop to act on. Show stores the caller's callbacks before it starts the
 * ad, and the handlers later run or drop them.
 */
#include "ads/CarefulRewardAdmobAds.h"

#include "ads/AdmobTestPanel.h"
#include "ads/CarefulAdmobIniter.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/World.h"

void CarefulRewardAdmobAds::Describe(eng::ClassBuilder<CarefulRewardAdmobAds>& c) {
    c.base<eng::Behaviour>();
    c.privateField("needReloadAfter", &CarefulRewardAdmobAds::needReloadAfter).nonSerialized();
}

void CarefulRewardAdmobAds::Awake() {
    // A later copy removes its node, yet its loop starts: it ends with the node.
    instance.KeepFirst(this);
    corLoop = StartRoutine(CorLoop());
}

bool CarefulRewardAdmobAds::IsReadyToShow() const {
    return rewardedAd && rewardedAd->IsLoaded();
}

bool CarefulRewardAdmobAds::Show(std::function<void()> callback, std::function<void()> failed,
                                 std::function<void()> opened, std::function<void()> closedEarly) {
    if (!IsReadyToShow())
        return false;
    onReward = std::move(callback);
    onShowFailed = std::move(failed);
    onOpened = std::move(opened);
    onClosedEarly = std::move(closedEarly);
    // Cleared for each show, or a reward from the previous ad would hide an early close of this
    // one.
    rewardedThisShow = false;
    rewardedAd->Show();
    return true;
}

namespace {
void CallOnce(std::function<void()>& callback) {
    if (auto call = std::move(callback)) {
        // A moved-from std::function has no specified content, so it is emptied explicitly, and
        // before the call: a callback that stores a new one here keeps it.
        callback = nullptr;
        call();
    }
}
} // namespace

std::shared_ptr<eng::AdObject> CarefulRewardAdmobAds::RequestAd() {
    auto ad = eng::AdObject::Create(eng::AdFormat::Rewarded, std::string(adUnitId));
    // Each handler tests this Ref before use, so an event that comes after the behaviour is gone
    // does nothing.
    eng::Ref<CarefulRewardAdmobAds> self(this);
    ad->onLoaded = [self] {
        if (self)
            self->HandleOnAdLoaded();
    };
    ad->onFailedToLoad = [self](const std::string& message) {
        if (self)
            self->HandleOnAdFailedToLoad(message);
    };
    ad->onOpening = [self] {
        if (self)
            self->HandleOnAdOpening();
    };
    ad->onFailedToShow = [self](const std::string& message) {
        if (self)
            self->HandleOnAdFailedToShow(message);
    };
    ad->onClosed = [self] {
        if (self)
            self->HandleOnAdClosed();
    };
    ad->onEarnedReward = [self](const eng::AdReward&) {
        if (self)
            self->HandleOnEarnedReward();
    };
    // Loading starts only after the handlers are in place, so no event comes too early to be
    // heard.
    ad->Load(eng::AdQuery{}); // plain: no extras, no tag
    return ad;
}

eng::StepRoutine CarefulRewardAdmobAds::CorLoop() {
    co_await eng::NextFrame{};
    while (CarefulAdmobIniter::state != CarefulAdmobIniter::InitState::Finish)
        co_await eng::NextFrame{};
    co_await eng::NextFrame{};
    while (true) {
        if (!rewardedAd) {
            rewardedAd = RequestAd();
            AdmobTestPanel::text = "rq, ";
            // Without this reset the old delay would still stand, and the next pass would drop the
            // ad just requested.
            needReloadAfter = NoReloadNeeded;
            co_await eng::NextFrame{};
        } else if (needReloadAfter == NoReloadNeeded) {
            co_await eng::NextFrame{};
        } else {
            // Dropped before the wait, so IsReadyToShow answers false meanwhile and the next pass
            // finds no ad and requests one. The wait is 0.5 s after a close and 3 s after a
            // failure.
            rewardedAd.reset();
            co_await eng::WaitRealSeconds{needReloadAfter};
            co_await eng::NextFrame{};
        }
    }
}

void CarefulRewardAdmobAds::HandleOnAdLoaded() {
    eng::Log::Info("Loaded");
    AdmobTestPanel::text += "l, ";
}

void CarefulRewardAdmobAds::HandleOnAdFailedToLoad(const std::string& message) {
    eng::Log::Warning("Failed to load: '" + message + "'");
    AdmobTestPanel::text += "ftl:'" + message + "', ";
    needReloadAfter = DelayAfterFail;
}

void CarefulRewardAdmobAds::HandleOnAdOpening() {
    eng::Log::Info("Opening now");
    AdmobTestPanel::text += "o, ";
    CallOnce(onOpened);
}

void CarefulRewardAdmobAds::HandleOnAdFailedToShow(const std::string& message) {
    eng::Log::Warning("Failed to show '" + message + "'");
    AdmobTestPanel::text += "fts:'" + message + "', ";
    needReloadAfter = DelayAfterFail;
    onOpened = nullptr;
    onClosedEarly = nullptr;
    CallOnce(onShowFailed);
}

void CarefulRewardAdmobAds::HandleOnAdClosed() {
    eng::Log::Info("Closed");
    AdmobTestPanel::text += "c, ";
    needReloadAfter = DelayAfterNormal;
    // The ad did show, so the failure callback is dropped unused.
    onShowFailed = nullptr;
    if (rewardedThisShow)
        onClosedEarly = nullptr;
    CallOnce(onClosedEarly);
}

void CarefulRewardAdmobAds::HandleOnEarnedReward() {
    eng::Log::Info("Player must earn the reward");
    AdmobTestPanel::text += "e, ";
    rewardedThisShow = true;
    if (onReward)
        onReward();
}
