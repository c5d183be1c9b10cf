#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/AdSettings.h"
#include "platform/ads/AdObject.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneSingleton.h"

// Full-screen ads between moments of play, requested on phones only. Everything but the
// instance's start-up and clean-up is class-wide: the ad, the pause and its time stamp.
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

    eng::StepRoutine WaitForAdmobInit();

    // Game time of the last ShowSometimes that passed the pause test; 0 at start.
    static float TimestampLastInterstitialShown() { return timestampLastInterstitialShown; }
    static const std::shared_ptr<eng::AdObject>& CurrentAd() { return adMobInterstitial; }
    // How many times an ad was asked for through Show (also through ShowSometimes), loaded or not.
    static int ShowRequests() { return showRequests; }
    // Tests only: the ad and the pause are process-wide and would carry over.
    static void ResetForTests();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    static void Preload();
    void InitInterstitial(std::string_view id);
    static const std::function<void()>& ClosedHandler();

    static inline eng::SceneSingleton<InterstitialAds> instance;
    static inline std::shared_ptr<eng::AdObject> adMobInterstitial;
    static inline std::string adMobInterstitialID;
    static inline const float minPauseBtwInterstitialsSec = 30.0f;
    static inline float timestampLastInterstitialShown = 0.0f;
    static inline int showRequests = 0;
};
