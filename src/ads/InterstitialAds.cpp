/*
 * Keeps one interstitial in stock for the whole process. The instance that holds the singleton
 * waits for the ad service, then stores the unit id and requests the first ad. From then on each
 * close destroys the shown ad and requests the next through static code alone. Show and
 * ShowSometimes use whatever ad is held at that moment.
 */
#include "ads/InterstitialAds.h"

#include "ads/CarefulAdmobIniter.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

void InterstitialAds::Describe(eng::ClassBuilder<InterstitialAds>& c) {
    c.base<eng::Behaviour>();
}

void InterstitialAds::Awake() {
    instance.KeepFirst(this);
}

void InterstitialAds::Start() {
    // A second copy's wait would end in another request, replacing the ad already held.
    if (instance.Holds(this))
        StartRoutine(WaitForAdmobInit());
}

void InterstitialAds::OnDestroy() {
    // A copy that does not hold the singleton must leave the shared ad alone when it goes.
    if (!instance.Release(this))
        return;
    if (adMobInterstitial) {
        adMobInterstitial->Destroy();
        adMobInterstitial.reset();
    }
}

eng::StepRoutine InterstitialAds::WaitForAdmobInit() {
    co_await eng::NextFrame{};
    while (CarefulAdmobIniter::state != CarefulAdmobIniter::InitState::Finish)
        co_await eng::NextFrame{};
    InitInterstitial(ADMOB_INTERSTITIAL_ID_ANDROID);
}

void InterstitialAds::InitInterstitial(std::string_view id) {
    adMobInterstitialID = std::string(id);
    auto platform = eng::Application::GetPlatform();
    // On other platforms no ad is created, so Show does no more than count the request.
    if (platform == eng::RuntimePlatform::Android || platform == eng::RuntimePlatform::IOS)
        Preload();
}

const std::function<void()>& InterstitialAds::ClosedHandler() {
    static const std::function<void()> handler = [] {
        eng::Log::Info("AdMob Interstitial OnAdClosed");
        if (adMobInterstitial) {
            adMobInterstitial->Destroy();
            adMobInterstitial.reset();
        }
        Preload();
    };
    return handler;
}

void InterstitialAds::Preload() {
    eng::Log::Info("Preloading AdMob Interstitial");
    adMobInterstitial = eng::AdObject::Create(eng::AdFormat::Interstitial, adMobInterstitialID);
    adMobInterstitial->onClosed = ClosedHandler();
    adMobInterstitial->Load(AdSettings::ChildSafeRequest());
}

void InterstitialAds::Show() {
    ++showRequests;
    if (adMobInterstitial && adMobInterstitial->IsLoaded())
        adMobInterstitial->Show();
}

void InterstitialAds::ShowSometimes() {
    float now = eng::Time::time();
    // The stamp starts at 0, so a call at 25 s does nothing; one at 31 s passes, and the next has
    // to come later than 61 s.
    if (now - timestampLastInterstitialShown > minPauseBtwInterstitialsSec) {
        Show();
        timestampLastInterstitialShown = now;
    }
}

void InterstitialAds::ResetForTests() {
    instance.Reset();
    adMobInterstitial.reset();
    adMobInterstitialID.clear();
    timestampLastInterstitialShown = 0.0f;
    showRequests = 0;
}
