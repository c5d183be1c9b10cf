#include <gtest/gtest.h>

#include "ads/AdsClasses.h"
#include "ads/BannerAds.h"
#include "ads/CarefulRewardAdmobAds.h"
#include "ads/InterstitialAds.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

using namespace eng;

namespace {

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAdsClasses();
        Time::UseManualClock(true);
        Time::Reset();
        InterstitialAds::ResetPauseForTests();
    }
    void TearDown() override { Time::UseManualClock(false); }
    World world;
};

TEST_F(AdsTest, ShowSometimesWaitsMoreThanThePauseSinceTheLastPassAndRenewsItWithoutAnAd) {
    struct Step {
        float at;    // game time of the call
        bool passes; // the pause test lets Show run
        float stampAfter;
    };
    // Nothing loads here, so a passed test shows nothing, yet the pause still restarts.
    const Step steps[] = {
        {20, false, 0}, // inside the first 30 s after start
        {31, true, 31},
        {61, false, 31}, // exactly 30 s later: the test is strictly greater
        {62, true, 62},
    };
    LogCapture log;
    for (const auto& s : steps) {
        while (Time::time() < s.at)
            world.Step(1.0f);
        SCOPED_TRACE(s.at);
        log.Clear();
        InterstitialAds::ShowSometimes();
        EXPECT_EQ(log.Texts(LogLevel::Info).size(), s.passes ? 1u : 0u);
        EXPECT_EQ(InterstitialAds::TimestampLastInterstitialShown(), s.stampAfter);
    }
    // Show never touches the pause.
    InterstitialAds::Show();
    EXPECT_EQ(InterstitialAds::TimestampLastInterstitialShown(), 62);
}

TEST_F(AdsTest, RewardCallsTheCallbackOfTheShowThatOpenedTheAd) {
    auto* ads = world.ActiveScene().CreateNode("Ads")->AddComponent<CarefulRewardAdmobAds>();
    ASSERT_EQ(CarefulRewardAdmobAds::instance.Get(), ads);
    std::vector<std::string> calls;
    LogCapture log;

    EXPECT_FALSE(ads->IsReadyToShow());
    ads->Show([&] { calls.push_back("not loaded"); });
    ads->HandleOnEarnedReward();
    EXPECT_TRUE(calls.empty());

    ads->SetLoadedForTests(true);
    ads->Show([&] { calls.push_back("first"); });
    EXPECT_FALSE(ads->IsReadyToShow()) << "a shown ad is used up";
    ads->Show([&] { calls.push_back("while none loaded"); }); // keeps the first callback
    ads->HandleOnEarnedReward();

    ads->SetLoadedForTests(true);
    ads->Show([&] { calls.push_back("second"); });
    ads->HandleOnEarnedReward();

    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>(3, "Player must earn the reward"));
}

TEST_F(AdsTest, BannerAndInterstitialWithoutAnAdOnlySaySo) {
    LogCapture log;
    InterstitialAds::Show();
    BannerAds::Hide();
    BannerAds::Show();
    EXPECT_EQ(log.Texts(LogLevel::Info),
              (std::vector<std::string>{"Interstitial: no ad loaded, nothing shown",
                                        "Banner: no banner, nothing to hide",
                                        "Banner: no banner, nothing to show"}));
    EXPECT_TRUE(log.Warnings().empty());
}

template <class T> class SingleAdInstanceTest : public AdsTest {};
using AdClasses = ::testing::Types<CarefulRewardAdmobAds, InterstitialAds, BannerAds>;
TYPED_TEST_SUITE(SingleAdInstanceTest, AdClasses);

TYPED_TEST(SingleAdInstanceTest, FirstCopySurvivesSceneChangesAndLaterCopiesRemoveThemselves) {
    World& world = this->world;
    world.ActiveScene().CreateNode("Ads")->AddComponent<TypeParam>();
    world.Step(1 / 60.f);

    auto next = std::make_unique<Scene>("GameDressUp");
    Ref<SceneNode> copy(next->CreateNode("Ads copy"));
    copy->AddComponent<TypeParam>();
    world.ReplaceScenes(std::move(next));
    world.Step(1 / 60.f);

    EXPECT_FALSE(copy);
    EXPECT_EQ(world.FindObjectsOfType<TypeParam>().size(), 1u);
    ASSERT_NE(world.Find("Ads"), nullptr);
    EXPECT_NE(world.Find("Ads")->GetComponent<TypeParam>(), nullptr);
}

} // namespace
