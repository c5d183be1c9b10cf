#pragma once
#include <string_view>

#include "ads/AdSettings.h"
#include "platform/core/Behaviour.h"

// Full-screen ads between moments of play. Everything but the instance's start-up is
// class-wide. No advertising service is wired in yet: Show only logs that none is loaded.
class InterstitialAds : public eng::Behaviour {
    ENG_CLASS(InterstitialAds)
  public:
    static void Describe(eng::ClassBuilder<InterstitialAds>& c);

    static constexpr std::string_view ADMOB_INTERSTITIAL_ID_ANDROID = AdSettings::INTERSTITIAL_UNIT_ID;
    static constexpr std::string_view ADMOB_INTERSTITIAL_ID_IOS = "";
    static constexpr std::string_view MIN_PAUSE_BTW_INTERSTITIALS_SEC = "30";

    // Shows a loaded ad, if any; leaves the pause untouched.
    static void Show();
    // Shows at most once per pause of game time; the pause restarts even when no ad was
    // loaded, so a player without ads is not asked again at once.
    static void ShowSometimes();

    // Game time of the last ShowSometimes that passed the pause test; 0 at start.
    static float TimestampLastInterstitialShown() { return timestampLastInterstitialShown; }
    // Tests only: the pause is process-wide and would carry over from test to test.
    static void ResetPauseForTests() { timestampLastInterstitialShown = 0.0f; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static inline eng::Ref<InterstitialAds> instance;
    static inline const float minPauseBtwInterstitialsSec = 30.0f;
    static inline float timestampLastInterstitialShown = 0.0f;
};
