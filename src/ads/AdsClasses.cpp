#include "ads/AdsClasses.h"

#include "ads/BannerAds.h"
#include "ads/CarefulRewardAdmobAds.h"
#include "ads/InterstitialAds.h"
#include "framework/FrameworkClasses.h"

void RegisterAdsClasses() {
    RegisterFrameworkClasses();
    eng::ClassRegistry::Register<CarefulRewardAdmobAds>();
    eng::ClassRegistry::Register<InterstitialAds>();
    eng::ClassRegistry::Register<BannerAds>();
}
