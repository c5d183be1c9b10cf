#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string_view>

#include "ads/AdSettings.h"
#include "platform/core/Behaviour.h"

// Keeps one rewarded ad ready and shows it on request. No advertising service is wired in
// yet, so nothing is ever loaded: IsReadyToShow() stays false and every unlock comes by the
// reward wait's time-out. The ad events will arrive on the service's own thread; the
// handlers below are safe to call from there.
class CarefulRewardAdmobAds : public eng::Behaviour {
    ENG_CLASS(CarefulRewardAdmobAds)
  public:
    static void Describe(eng::ClassBuilder<CarefulRewardAdmobAds>& c);

    static constexpr float NoReloadNeeded = -1.0f;
    static constexpr float DelayAfterFail = 3.0f;
    static constexpr float DelayAfterNormal = 0.5f;

    // The first copy to wake; it survives scene changes, later copies remove themselves.
    static inline eng::Ref<CarefulRewardAdmobAds> instance;

    bool IsReadyToShow() const;
    // Shows the loaded ad; onReward runs once the player has earned the reward (possibly on
    // another thread). With no ad loaded nothing happens and an earlier callback is kept.
    void Show(std::function<void()> onReward);

    void HandleOnEarnedReward();

    // Stands in for the service's "is loaded" answer, for tests of the reward wait.
    void SetLoadedForTests(bool loaded) { adLoaded = loaded; }

  protected:
    void Awake() override;

  private:
    static constexpr std::string_view adUnitId = AdSettings::REWARDED_UNIT_ID;

    std::atomic<bool> adLoaded{false};
    // Written by Show on the main thread, read by the reward handler on the service's thread.
    std::mutex rewardMutex;
    std::function<void()> onReward;
};
