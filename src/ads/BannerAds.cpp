/*
 * Creates the ad banner and decides when it is on screen. The instance holding the static slot
 * starts a routine that checks once a frame until the ad service has finished initialising, then
 * creates and loads the banner. Two states govern visibility, the instance's hidden flag and the
 * static heldAway, and Show and HoldAway bring the banner back only when neither keeps it off.
 */
#include "ads/BannerAds.h"

#include "ads/CarefulAdmobIniter.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/World.h"

void BannerAds::Describe(eng::ClassBuilder<BannerAds>& c) {
    c.base<eng::Behaviour>();
}

void BannerAds::Awake() {
    instance.KeepFirst(this);
}

void BannerAds::Start() {
    if (instance.Holds(this))
        StartRoutine(WaitForAdmobInit());
}

void BannerAds::OnDestroy() {
    if (!instance.Release(this))
        return;
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
}

eng::StepRoutine BannerAds::WaitForAdmobInit() {
    co_await eng::NextFrame{};
    while (CarefulAdmobIniter::state != CarefulAdmobIniter::InitState::Finish)
        co_await eng::NextFrame{};
    CreateBanner(ADMOB_BANNER_ID_ANDROID);
}

void BannerAds::CreateBanner(std::string_view id) {
    // The service places it: the smart banner size, at the bottom edge.
    bannerView = eng::AdObject::Create(eng::AdFormat::Banner, std::string(id));
    // The callback can outlive this object, so it holds a checked reference rather than a bare
    // this.
    eng::Ref<BannerAds> self(this);
    bannerView->onOpening = [self] {
        if (self)
            self->HandleOnAdOpened();
    };
    bannerView->Load(AdSettings::ChildSafeRequest());
    // It would come up over the studio once loaded.
    if (heldAway)
        bannerView->Hide();
}

void BannerAds::HandleOnAdOpened() {
    eng::Log::Info("HandleAdOpened event received");
}

void BannerAds::Hide() {
    if (!instance || !instance->bannerView)
        return;
    instance->hidden = true;
    instance->bannerView->Hide();
}

void BannerAds::Show() {
    ++showRequests;
    if (!instance || !instance->bannerView)
        return;
    instance->hidden = false;
    if (!heldAway)
        instance->bannerView->Show();
}

void BannerAds::HoldAway(bool away) {
    if (heldAway == away)
        return;
    // Stored before the checks below, so a hold taken while there is no banner is still found by
    // CreateBanner.
    heldAway = away;
    if (!instance || !instance->bannerView || instance->hidden)
        return;
    if (away)
        instance->bannerView->Hide();
    else
        instance->bannerView->Show();
}

float BannerAds::VisibleHeight() {
    return instance && instance->bannerView ? instance->bannerView->VisibleHeight() : 0.f;
}
