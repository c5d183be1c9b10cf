#include "ads/BannerAds.h"

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/World.h"

void BannerAds::Describe(eng::ClassBuilder<BannerAds>& c) {
    c.base<eng::Behaviour>();
}

void BannerAds::Awake() {
    if (instance) {
        eng::World::Current().Destroy(Node());
        return;
    }
    instance = this;
    eng::World::Current().DontDestroyOnLoad(Node());
}

void BannerAds::OnDestroy() {
    if (instance == this)
        instance.Reset();
}

void BannerAds::Hide() {
    eng::Log::Info("Banner: no banner, nothing to hide");
}

void BannerAds::Show() {
    eng::Log::Info("Banner: no banner, nothing to show");
}
