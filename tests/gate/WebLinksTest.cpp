/*
 * Checks which addresses the rating, more-games and privacy links open on Android, iOS and
 * desktop. Each test sets the platform, triggers the links and compares the addresses that
 * Application recorded in headless mode. Platform and address list are global, so the fixture
 * restores the desktop and empties the list after each test.
 */
#include <gtest/gtest.h>

#include "gate/GateClasses.h"
#include "gate/PrivacyPolicy.h"
#include "gate/WebLinks.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace eng;

namespace {

class OutsideLinksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterGateClasses();
        Application::SetHeadless(true);
        Application::ClearOpenedURLs();
    }
    void TearDown() override {
        Application::SetPlatform(RuntimePlatform::Desktop);
        Application::ClearOpenedURLs();
    }
};

struct PlatformCase {
    RuntimePlatform platform;
    const char* rate;
    const char* moreGames;
};

TEST_F(OutsideLinksTest, RatingAndMoreGamesOpenThePlatformsOwnAddress) {
    const PlatformCase cases[] = {
        {RuntimePlatform::Android, "market://details?id=com.dollystudio.dressup",
         "market://search?q=pub:Dolly+Studio"},
        // iOS "more games" is one featured game's page: the store has no publisher search link.
        {RuntimePlatform::IOS, "https://apps.apple.com/app/id1234567890",
         "https://apps.apple.com/app/dolly-pet-salon/id1234567891"},
        // No store app on a desktop: the Android store's web pages, never a market:// address.
        {RuntimePlatform::Desktop, "https://play.google.com/store/apps/details?id=com.dollystudio.dressup",
         "https://play.google.com/store/apps/developer?id=Dolly+Studio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Application::PlatformName(c.platform));
        // Emptied for each platform, since the comparison below covers the whole list.
        Application::ClearOpenedURLs();
        Application::SetPlatform(c.platform);
        // The order of these two calls matters: the expected list has the rating address first and
        // the more-games address second.
        WebLinks::RateGame();
        WebLinks::OpenMoreGames();
        EXPECT_EQ(Application::OpenedURLs(), (std::vector<std::string>{c.rate, c.moreGames}));
    }
}

TEST_F(OutsideLinksTest, PrivacyPolicyOpensOneAddressOnEveryPlatformThroughItsBinding) {
    World world;
    LogCapture log;
    auto* node = world.ActiveScene().CreateNode("BtnPrivacy");
    auto* policy = node->AddComponent<PrivacyPolicy>();
    ASSERT_EQ(PrivacyPolicy::instance.Get(), policy);

    for (auto platform : {RuntimePlatform::Android, RuntimePlatform::IOS, RuntimePlatform::Desktop}) {
        Application::SetPlatform(platform);
        // Goes through the instance and the method's registered name, so a renamed or unregistered
        // method fails here even if the address is right.
        EXPECT_TRUE(TypeInfo::Call(PrivacyPolicy::instance.Get(), "OpenPrivacyPolicyURL").Ok());
    }
    const std::string expected = "https://dollystudio.com/privacy-policy.txt";
    // The list is not cleared between platforms, so three equal entries mean one opening on each.
    EXPECT_EQ(Application::OpenedURLs(), (std::vector<std::string>(3, expected)));
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_TRUE(log.Errors().empty());

    // After a scene change the old copy no longer answers as the instance.
    world.DestroyImmediate(node);
    // The instance turns false once its node is destroyed, so callers can test it before use.
    EXPECT_FALSE(PrivacyPolicy::instance);
}

} // namespace
