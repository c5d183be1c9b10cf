#include "ads/InterstitialAds.h"

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

void InterstitialAds::Describe(eng::ClassBuilder<InterstitialAds>& c) {
    c.base<eng::Behaviour>();
}

void InterstitialAds::Awake() {
    if (instance) {
        eng::World::Current().Destroy(Node());
        return;
    }
    eng::World::Current().DontDestroyOnLoad(Node());
    instance = this;
}

void InterstitialAds::OnDestroy() {
    if (instance == this)
        instance.Reset();
}

void InterstitialAds::Show() {
    eng::Log::Info("Interstitial: no ad loaded, nothing shown");
}

void InterstitialAds::ShowSometimes() {
    float now = eng::Time::time();
    if (now - timestampLastInterstitialShown > minPauseBtwInterstitialsSec) {
        Show();
        timestampLastInterstitialShown = now;
    }
}
