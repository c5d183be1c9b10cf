/*
 * Adds the advertising behaviours to the engine's class registry after the framework's own, and
 * clears the class-wide state of the initialiser, the interstitial and the panel text between
 * tests.
 */
#include "ads/AdsClasses.h"

#include "ads/AdmobTestPanel.h"
#include "ads/BannerAds.h"
#include "ads/BannerSpace.h"
#include "ads/CarefulAdmobIniter.h"
#include "ads/CarefulRewardAdmobAds.h"
#include "ads/InterstitialAds.h"
#include "framework/FrameworkClasses.h"

void RegisterAdsClasses() {
    RegisterFrameworkClasses();
    eng::ClassRegistry::Register<CarefulAdmobIniter>();
    eng::ClassRegistry::Register<CarefulRewardAdmobAds>();
    eng::ClassRegistry::Register<InterstitialAds>();
    eng::ClassRegistry::Register<BannerAds>();
    eng::ClassRegistry::Register<AdmobTestPanel>();
    eng::ClassRegistry::Register<BannerSpace>();
}

void ResetAdsForTests() {
    CarefulAdmobIniter::ResetForTests();
    InterstitialAds::ResetForTests();
    // The same words the panel's text is initialised with, so a test begins as a fresh process
    // would.
    AdmobTestPanel::text = "no text";
}
