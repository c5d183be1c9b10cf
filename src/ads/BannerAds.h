#pragma once
#include <string_view>

#include "ads/AdSettings.h"
#include "platform/core/Behaviour.h"

// The banner at the bottom of the screen. No advertising service is wired in yet, so
// there is never a banner: Hide and Show only log that.
class BannerAds : public eng::Behaviour {
    ENG_CLASS(BannerAds)
  public:
    static void Describe(eng::ClassBuilder<BannerAds>& c);

    static constexpr std::string_view ADMOB_BANNER_ID_ANDROID = AdSettings::BANNER_UNIT_ID;
    static constexpr std::string_view ADMOB_BANNER_ID_IOS = "";

    static void Hide();
    static void Show();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static inline eng::Ref<BannerAds> instance;
};
