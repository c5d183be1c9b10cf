#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/AdSettings.h"
#include "platform/ads/AdObject.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneSingleton.h"

// Keeps one rewarded ad loaded from the end of the service's initialisation on. One loop,
// resumed every frame, owns the requests: it requests when it holds no ad, and when a
// handler has asked for a reload it drops the ad and requests again after a delay of real
// time. The handlers only set that delay. The service's events reach them on the main
// thread (see AdObject), so nothing here is shared with another thread.
class CarefulRewardAdmobAds : public eng::Behaviour {
    ENG_CLASS(CarefulRewardAdmobAds)
  public:
    static void Describe(eng::ClassBuilder<CarefulRewardAdmobAds>& c);

    static constexpr float NoReloadNeeded = -1.0f;
    static constexpr float DelayAfterFail = 3.0f;
    static constexpr float DelayAfterNormal = 0.5f;

    // The first copy to wake; it survives scene changes, later copies remove themselves.
    static inline eng::SceneSingleton<CarefulRewardAdmobAds> instance;

    // The ad of the current request, or empty while a new request is due.
    std::shared_ptr<eng::AdObject> rewardedAd;
    // The callback of the latest Show that found an ad loaded; never cleared.
    std::function<void()> onReward;

    bool IsReadyToShow() const;
    // Shows the loaded ad and answers whether it had one. onReward runs once the player has
    // earned the reward; onShowFailed (once) when the loaded ad could not be shown after all;
    // onOpened (once) when it is on the screen; onClosedEarly (once) when it closes without
    // its reward. With no ad loaded nothing happens and the earlier callbacks are kept.
    bool Show(std::function<void()> onReward, std::function<void()> onShowFailed = {},
              std::function<void()> onOpened = {}, std::function<void()> onClosedEarly = {});
    std::function<void()> onShowFailed;
    std::function<void()> onOpened;
    std::function<void()> onClosedEarly;

    std::shared_ptr<eng::AdObject> RequestAd();
    eng::StepRoutine CorLoop();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpening();
    void HandleOnAdFailedToShow(const std::string& message);
    void HandleOnAdClosed();
    void HandleOnEarnedReward();

    float NeedReloadAfter() const { return needReloadAfter; }

  protected:
    void Awake() override;

  private:
    static constexpr std::string_view adUnitId = AdSettings::REWARDED_UNIT_ID;
    float needReloadAfter = NoReloadNeeded;
    bool rewardedThisShow = false;
    // The reload loop, started when the behaviour wakes.
    eng::RoutineRef corLoop;
};
