#pragma once
#include <memory>
#include <string_view>

#include "ads/AdSettings.h"
#include "platform/ads/AdObject.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneSingleton.h"

// One banner along the bottom edge, created on every platform once the ad service is
// ready, never reloaded; Hide and Show switch it off and on again.
class BannerAds : public eng::Behaviour {
    ENG_CLASS(BannerAds)
  public:
    static void Describe(eng::ClassBuilder<BannerAds>& c);

    static constexpr std::string_view ADMOB_BANNER_ID_ANDROID = AdSettings::BANNER_UNIT_ID;
    static constexpr std::string_view ADMOB_BANNER_ID_IOS = "";

    static void Hide();
    static void Show();
    // While the game covers the whole screen with its own picture buttons (the photo studio), the
    // banner stays away: one created meanwhile loads hidden, and a Show waits. Letting go puts it
    // back as Hide and Show last left it: not shown when it never loaded or was hidden before.
    static void HoldAway(bool away);
    static bool IsHeldAway() { return heldAway; }
    // Screen pixels of the bottom edge the banner covers now: the game keeps its buttons clear of them.
    static float VisibleHeight();
    // How many times the banner was asked to show again, with or without one (tests, diagnostics).
    static int ShowRequests() { return showRequests; }

    void HandleOnAdOpened();
    eng::StepRoutine WaitForAdmobInit();

    const std::shared_ptr<eng::AdObject>& BannerView() const { return bannerView; }
    static eng::Ref<BannerAds> Instance() { return instance; }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void CreateBanner(std::string_view id);

    static inline eng::SceneSingleton<BannerAds> instance;
    static inline int showRequests = 0;
    static inline bool heldAway = false;
    // The game's own Hide, until a Show: the banner's state apart from a hold.
    bool hidden = false;
    std::shared_ptr<eng::AdObject> bannerView;
};
