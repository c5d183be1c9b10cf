#include "ads/CarefulRewardAdmobAds.h"

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/World.h"

void CarefulRewardAdmobAds::Describe(eng::ClassBuilder<CarefulRewardAdmobAds>& c) {
    c.base<eng::Behaviour>();
}

void CarefulRewardAdmobAds::Awake() {
    if (instance) {
        eng::World::Current().Destroy(Node());
        return;
    }
    eng::World::Current().DontDestroyOnLoad(Node());
    instance = this;
}

bool CarefulRewardAdmobAds::IsReadyToShow() const {
    return adLoaded;
}

void CarefulRewardAdmobAds::Show(std::function<void()> callback) {
    if (!IsReadyToShow())
        return;
    {
        std::lock_guard lock(rewardMutex);
        onReward = std::move(callback);
    }
    // A shown ad is used up; the service will load the next one.
    adLoaded = false;
}

void CarefulRewardAdmobAds::HandleOnEarnedReward() {
    eng::Log::Info("Player must earn the reward");
    std::function<void()> callback;
    {
        std::lock_guard lock(rewardMutex);
        callback = onReward;
    }
    if (callback)
        callback();
}
