// The advertising controllers against the desktop's house-ad service on the manual clock:
// its events come from its own thread and reach the controllers on the main thread.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <stdexcept>

#include "ads/AdmobTestPanel.h"
#include "ads/AdsClasses.h"
#include "ads/BannerAds.h"
#include "ads/BannerSpace.h"
#include "ads/CarefulAdmobIniter.h"
#include "ads/CarefulRewardAdmobAds.h"
#include "ads/InterstitialAds.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/HouseAdsForTests.h"
#include "support/TestSupport.h"

using namespace eng;
using namespace testsupport;
using json = nlohmann::json;
using Mode = HouseAdSettings::Mode;
using State = CarefulAdmobIniter::InitState;

namespace {

// One step at 60 frames a second, and the unit in which the tests state their timing tolerances.
constexpr float FRAME = 1 / 60.f;

// Gives each test its own world and puts the process-wide state, such as the store, the
// main-thread queue, the clock, the platform and the screen size, into a known condition. A test
// calls Service before its first Frame, because ads is empty until then.
class AdsTest : public ::testing::Test {
  protected:
    // Controller state such as CarefulAdmobIniter::state is static and outlives a world, so it has
    // to be reset here for a test to find NotStarted. The world comes last, when the store, clock
    // and platform are already set.
    void SetUp() override {
        RegisterAdsClasses();
        PrefsStore::OpenInMemory();
        MainThread::Clear();
        Time::UseManualClock(true);
        Time::Reset();
        ResetAdsForTests();
        Application::SetPlatform(RuntimePlatform::Desktop);
        Screen::SetSize(1280, 720);
        world.emplace();
    }
    void TearDown() override {
        world.reset(); // the controllers let go of their ads while the service is there
        ads.reset();
        // Cleared after the service is gone, so that callbacks it queued up to its end do not
        // reach the next test.
        MainThread::Clear();
        ResetAdsForTests();
        PrefsStore::Close();
        Application::SetPlatform(RuntimePlatform::Desktop);
        Time::UseManualClock(false);
    }

    // Replaces an earlier service if there is one; emplace destroys the old object before it
    // builds the new.
    HouseAdsForTests& Service(HouseAdSettings s = HouseAdsForTests::Quick()) {
        ads.emplace(s);
        return *ads;
    }
    template <class T> T* Add(const std::string& name) {
        return world->ActiveScene().CreateNode(name)->AddComponent<T>();
    }
    void Frame(float dt = FRAME) { ads->Frame(*world, dt); }
    // Frames until the condition holds; false after a minute of real time without it.
    template <class F> bool Until(F condition) {
        // 3600 frames of 1/60 s make the minute. The condition is tested before each frame, so one
        // that already holds steps nothing, and the test after the loop covers the last frame.
        for (int i = 0; i < 3600; ++i) {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }
    // An empty format or event matches everything. An entry without the field reads as "" and so
    // fails a filter that is given. The result holds copies in journal order, which stay valid
    // while later frames add entries.
    static std::vector<json> Entries(const std::string& what, const std::string& format = "",
                                     const std::string& event = "") {
        std::vector<json> out;
        for (auto& e : AdPlatform::Journal())
            if (e["what"] == what && (format.empty() || e.value("format", "") == format) &&
                (event.empty() || e.value("event", "") == event))
                out.push_back(e);
        return out;
    }

    std::optional<World> world;
    std::optional<HouseAdsForTests> ads;
};

// Runs the same start under a service that finishes its initialisation and one that never does, so
// the second round shows what must stay untouched without completion.
TEST_F(AdsTest, InitialiserPublishesItsProgressAndTheTimeTheServiceTook) {
    for (Mode mode : {Mode::Fill, Mode::Never}) {
        SCOPED_TRACE(HouseAdSettings::ModeName(mode));
        // Repeating the fixture's steps by hand gives each mode a fresh clock, store and
        // controller state; otherwise the second round would begin with the state Finish.
        TearDown();
        SetUp();
        HouseAdSettings s;
        s.mode = mode;
        s.initDelay = 0.5;
        Service(s);
        Add<CarefulAdmobIniter>("AdsIniter");
        Add<CarefulRewardAdmobAds>("AdsRewarded");
        EXPECT_EQ(CarefulAdmobIniter::state, State::NotStarted);
        Frame(); // starts
        EXPECT_EQ(CarefulAdmobIniter::state, State::Started);
        // -1 stands for a time not yet known and stays until completion, which is why the Never
        // round expects it again below.
        EXPECT_EQ(CarefulAdmobIniter::initTime, -1.0f);
        // The clock was reset in SetUp and one frame has passed, so the start is stamped at 1/60
        // s.
        EXPECT_FLOAT_EQ(CarefulAdmobIniter::initStartTime, FRAME);
        // The inner catch checks the message and then throws again, because EXPECT_THROW checks
        // only the type.
        EXPECT_THROW(
            {
                try {
                    CarefulAdmobIniter::InitAndCall([] { FAIL() << "a second callback must never run"; });
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "init error");
                    throw;
                }
            },
            std::runtime_error);
        // Four times the 0.5 s delay, so a state still at Started afterwards is not merely slow.
        ads->RealSeconds(*world, 2);
        if (mode == Mode::Never) {
            EXPECT_EQ(CarefulAdmobIniter::state, State::Started);
            EXPECT_EQ(CarefulAdmobIniter::initTime, -1.0f);
            EXPECT_TRUE(Entries("request").empty()) << "no ad is ever requested";
            EXPECT_FALSE(CarefulRewardAdmobAds::instance->IsReadyToShow());
        } else {
            EXPECT_EQ(CarefulAdmobIniter::state, State::Finish);
            // Reported on the first frame at or after half a second, handed over by the next.
            EXPECT_NEAR(CarefulAdmobIniter::initTime, 0.5f + FRAME, FRAME);
            // The controller requests its ad by itself after initialisation. With a fill there is
            // no failure to retry, so the count stays at one.
            EXPECT_EQ(Entries("request", "rewarded").size(), 1u);
        }
    }
}

// No CarefulAdmobIniter component is added: InitAndCall alone starts the service. A second call is
// refused both while the start is running and after it has finished.
TEST_F(AdsTest, InitAndCallRunsItsOneCallbackOnceAtCompletion) {
    Service();
    int calls = 0;
    CarefulAdmobIniter::InitAndCall([&] { ++calls; });
    EXPECT_THROW(CarefulAdmobIniter::InitAndCall(nullptr), std::runtime_error);
    EXPECT_EQ(CarefulAdmobIniter::state, State::Started);
    // More frames than completion needs, so that a callback run again on a later frame would raise
    // the count above 1.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(CarefulAdmobIniter::state, State::Finish);
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(CarefulAdmobIniter::InitAndCall(nullptr), std::runtime_error);
}

TEST_F(AdsTest, LoadFailureRetriesAfterThreeSecondsOfRealTimeWhileTheGameClockStandsStill) {
    HouseAdSettings s = HouseAdsForTests::Quick();
    s.mode = Mode::NoFill;
    Service(s);
    Add<CarefulAdmobIniter>("AdsIniter");
    auto* rewarded = Add<CarefulRewardAdmobAds>("AdsRewarded");
    EXPECT_EQ(AdmobTestPanel::text, "no text");
    // Opened after the controllers are added, so it collects only what the frames below log.
    LogCapture log;
    ASSERT_TRUE(Until([] { return !Entries("event", "rewarded", "failedToLoad").empty(); }));
    EXPECT_EQ(AdmobTestPanel::text, "rq, ftl:'No fill', ");
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Failed to load: 'No fill'"});
    EXPECT_EQ(rewarded->NeedReloadAfter(), CarefulRewardAdmobAds::DelayAfterFail);

    // With the game clock stopped, a retry timed by game time would never come and the next Until
    // would give up.
    Time::SetTimeScale(0);
    // The times are taken from the journal, which stamps the event itself; the test notices an
    // entry only between frames, which would blur the measured gap.
    const double failedAt = Entries("event", "rewarded", "failedToLoad")[0]["realTime"];
    const double gameTime = Time::GameTime();
    ASSERT_TRUE(Until([] { return Entries("request", "rewarded").size() == 2; }));
    // With FRAME at 1/60 s the gap checked below is about 3.033 s, give or take 0.025 s.
    const double again = Entries("request", "rewarded")[1]["realTime"];
    // Dropped at the loop's next step, then 3.0 s of real time and one more frame.
    EXPECT_NEAR(again - failedAt, 3.0 + 2 * FRAME, 1.5 * FRAME);
    EXPECT_EQ(Time::GameTime(), gameTime) << "the game clock stood still";
    // The failure's marker is gone: a new request starts the text afresh.
    EXPECT_EQ(AdmobTestPanel::text, "rq, ");
    // The scale belongs to the process-wide clock, not to the fixture's world, so it is put back.
    Time::SetTimeScale(1);
}

// Plays one ad to its close in each case, then checks the reward count, the panel's markers and
// the delay before the next request. Only the watched case has the "e" marker and a reward.
TEST_F(AdsTest, RewardComesOnlyFromAWatchedAdAndTheNextRequestFollowsHalfASecondAfterTheClose) {
    struct Case {
        const char* name;
        bool watch;
        const char* markers;
        int rewards;
    };
    const Case cases[] = {
        {"watched to the end", true, "rq, l, o, e, c, ", 1},
        {"closed early", false, "rq, l, o, c, ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Service();
        Add<CarefulAdmobIniter>("AdsIniter");
        auto* rewarded = Add<CarefulRewardAdmobAds>("AdsRewarded");
        ASSERT_TRUE(Until([&] { return rewarded->IsReadyToShow(); }));
        int rewards = 0;
        rewarded->Show([&] { ++rewards; });
        ASSERT_TRUE(Until([&] { return ads->screen->LastView().open; }));
        // Read once the ad is open, so it is the value at which the clock should stand until the
        // close, and the mark it must pass afterwards.
        const double gameTime = Time::GameTime();
        if (c.watch) {
            ads->service->WatchOpenAd();
            EXPECT_EQ(rewards, 0);
            Frame(); // raised on the service's thread, handed to this one before the frame's step
            EXPECT_EQ(rewards, 1);
        }
        // One second stays well short of the countdown of about five that earns a reward by
        // itself, so the case closed early really is early.
        ads->RealSeconds(*world, 1);
        EXPECT_EQ(Time::GameTime(), gameTime) << "the game clock stands still while the ad is open";
        ads->service->CloseOpenAd();
        ASSERT_TRUE(Until([] { return !Entries("event", "rewarded", "closed").empty(); }));
        EXPECT_EQ(AdmobTestPanel::text, c.markers);
        EXPECT_EQ(rewarded->NeedReloadAfter(), CarefulRewardAdmobAds::DelayAfterNormal);
        const double closedAt = Entries("event", "rewarded", "closed")[0]["realTime"];
        ASSERT_TRUE(Until([] { return Entries("request", "rewarded").size() == 2; }));
        const double again = Entries("request", "rewarded")[1]["realTime"];
        // The expected gap is about 0.533 s: the half second after a normal close, not the three
        // seconds after a failed load, plus two frames.
        EXPECT_NEAR(again - closedAt, 0.5 + 2 * FRAME, 1.5 * FRAME);
        EXPECT_GT(Time::GameTime(), gameTime) << "the game clock runs again";
        // Longer than the countdown, so a reward still running for the closed ad would show up in
        // the count.
        ads->RealSeconds(*world, 6);
        EXPECT_EQ(rewards, c.rewards) << "a closed ad gives nothing more";
    }
}

// Mixes two shows that open an ad with two that cannot, to prove that a refused Show neither
// stores its callback nor replaces the one belonging to the open ad.
TEST_F(AdsTest, EachRewardCallsTheCallbackOfTheShowThatOpenedItsAd) {
    Service();
    Add<CarefulAdmobIniter>("AdsIniter");
    auto* rewarded = Add<CarefulRewardAdmobAds>("AdsRewarded");
    std::vector<std::string> calls;
    rewarded->Show([&] { calls.push_back("before any ad"); });
    // With no ad loaded the callback is dropped at once; if it were kept, the first real ad could
    // pay it out.
    EXPECT_FALSE(rewarded->onReward);

    ASSERT_TRUE(Until([&] { return rewarded->IsReadyToShow(); }));
    rewarded->Show([&] { calls.push_back("first"); });
    ASSERT_TRUE(Until([&] { return ads->screen->LastView().open; }));
    EXPECT_FALSE(rewarded->IsReadyToShow()) << "an ad on the screen is used up";
    rewarded->Show([&] { calls.push_back("while none is loaded"); }); // keeps "first"
    ads->RealSeconds(*world, 5.1);                                    // the countdown runs out: the reward
    ads->service->CloseOpenAd();

    // No request is made by the test: closing the first ad makes the controller load the next.
    ASSERT_TRUE(Until([&] { return rewarded->IsReadyToShow(); }));
    rewarded->Show([&] { calls.push_back("second"); });
    ASSERT_TRUE(Until([&] { return ads->screen->LastView().open; }));
    ads->service->WatchOpenAd();
    // Gives the reward, raised on the service's thread, frames in which to reach this one before
    // the ad is closed.
    ads->RealSeconds(*world, 0.1);
    ads->service->CloseOpenAd();
    ads->RealSeconds(*world, 0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

// The request parts as the journal writes them. They are compared as a JSON array, so their order
// counts as well as their values.
std::vector<json> ChildSafeParts() {
    return {{{"extra", "max_ad_content_rating"}, {"value", "G"}},
            {{"childDirected", true}},
            {{"extra", "npa"}, {"value", "1"}}};
}

// Starts all four controllers on each platform and compares what they requested. The interstitial
// count is the only expectation that changes with the platform; banner and rewarded requests are
// expected once in every row.
TEST_F(AdsTest, InterstitialsAreRequestedOnPhonesOnlyAndBannersEverywhereWithTheChildSafeRequest) {
    struct Case {
        RuntimePlatform platform;
        size_t interstitialRequests;
    };
    const Case cases[] = {
        {RuntimePlatform::Desktop, 0}, {RuntimePlatform::Android, 1}, {RuntimePlatform::IOS, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Application::PlatformName(c.platform));
        TearDown();
        SetUp();
        Application::SetPlatform(c.platform);
        Service();
        for (auto* n : {"AdsIniter", "AdsRewarded", "AdsInterstitial", "AdsBanner"})
            world->ActiveScene().CreateNode(n);
        world->Find("AdsIniter")->AddComponent<CarefulAdmobIniter>();
        world->Find("AdsRewarded")->AddComponent<CarefulRewardAdmobAds>();
        world->Find("AdsInterstitial")->AddComponent<InterstitialAds>();
        world->Find("AdsBanner")->AddComponent<BannerAds>();
        LogCapture log;
        // Long enough for the quick service to initialise and for each controller to send its
        // first request.
        ads->RealSeconds(*world, 1);

        auto interstitial = Entries("request", "interstitial");
        ASSERT_EQ(interstitial.size(), c.interstitialRequests);
        for (auto& r : interstitial) {
            EXPECT_EQ(r["unit"], std::string(InterstitialAds::ADMOB_INTERSTITIAL_ID_ANDROID));
            EXPECT_EQ(r["request"], json(ChildSafeParts()));
        }
        auto banner = Entries("request", "banner");
        ASSERT_EQ(banner.size(), 1u);
        EXPECT_EQ(banner[0]["request"], json(ChildSafeParts()));
        // The unit named for Android is expected in the Desktop and iOS rows as well.
        EXPECT_EQ(banner[0]["unit"], std::string(BannerAds::ADMOB_BANNER_ID_ANDROID));
        auto rewarded = Entries("request", "rewarded");
        ASSERT_EQ(rewarded.size(), 1u);
        EXPECT_EQ(rewarded[0]["request"], json::array()) << "the rewarded request stays plain";
        // The log must agree with the journal: where no interstitial is requested, none is
        // announced either.
        auto info = log.Texts(LogLevel::Info);
        EXPECT_EQ(size_t(std::count(info.begin(), info.end(), "Preloading AdMob Interstitial")),
                  c.interstitialRequests);
    }
}

// Moves the game clock to chosen times and calls ShowSometimes at each, watching both whether an
// ad opens and whether the stamp moves.
TEST_F(AdsTest, ShowSometimesShowsOnlyMoreThanThirtySecondsOfGameTimeAfterTheLastPass) {
    Application::SetPlatform(RuntimePlatform::Android);
    Service();
    Add<CarefulAdmobIniter>("AdsIniter");
    Add<InterstitialAds>("AdsInterstitial");
    struct Step {
        float at;   // game time of the call
        bool shown; // an ad opened
        float stampAfter;
    };
    // Traced with the stamp starting at 0: 20 - 0 is too short; 31 - 0 is over 30, so the ad shows
    // and the stamp becomes 31; 61 - 31 is just 30 and refused; 62 - 31 is 31 and passes.
    const Step steps[] = {
        {20, false, 0}, // inside the first 30 s after start
        {31, true, 31},
        {61, false, 31}, // exactly 30 s later: the test is strictly greater
        {62, true, 62},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        // Half-second frames bring the clock to within half a second of the target, and one last
        // frame covers the remainder so that it lands on the target. From 0 to 20 that is 39
        // frames and then one of 0.5 s.
        for (int frames = 0; Time::time() < s.at - 0.5f; ++frames) {
            // Four times the frames needed, 160 instead of 40 for 20 s, so a stopped clock fails
            // the test instead of looping forever.
            ASSERT_LT(frames, 4 * s.at / 0.5f) << "the game clock stood still";
            Frame(0.5f);
        }
        Frame(s.at - Time::time());
        ASSERT_EQ(Time::time(), s.at);
        // An ad must be ready at every step; otherwise a missing show could come from having no ad
        // rather than from the pause.
        ASSERT_TRUE(InterstitialAds::CurrentAd() && InterstitialAds::CurrentAd()->IsLoaded());
        // The journal still holds the shows of earlier steps, so only the difference counts.
        size_t shows = Entries("show", "interstitial").size();
        InterstitialAds::ShowSometimes();
        EXPECT_EQ(Entries("show", "interstitial").size() - shows, s.shown ? 1u : 0u);
        EXPECT_EQ(InterstitialAds::TimestampLastInterstitialShown(), s.stampAfter);
        if (s.shown) {
            ASSERT_TRUE(Until([&] { return ads->screen->LastView().open; }));
            LogCapture log;
            ads->service->CloseOpenAd();
            // Waits for the replacement ad, which the next step needs to find loaded.
            ASSERT_TRUE(Until(
                [] { return InterstitialAds::CurrentAd() && InterstitialAds::CurrentAd()->IsLoaded(); }));
            EXPECT_EQ(log.Texts(LogLevel::Info), (std::vector<std::string>{"AdMob Interstitial OnAdClosed",
                                                                           "Preloading AdMob Interstitial"}));
        }
    }
    // Show never touches the pause; a desktop without an ad still renews it.
    InterstitialAds::Show();
    EXPECT_EQ(InterstitialAds::TimestampLastInterstitialShown(), 62);
    // Only the steps at 31 and 62 opened an ad, which makes two.
    EXPECT_EQ(Entries("destroy", "interstitial").size(), 2u) << "each closed ad is destroyed";
}

// Follows one banner through load, hide, a change of screen size, show and destruction, and checks
// at each stage that the button, the column and the stage's framing make room for it or return.
TEST_F(AdsTest, BannerHidesAndShowsWithoutANewRequestAndTheBottomRowKeepsClearOfIt) {
    Service();
    BannerAds::Hide(); // before the service is ready: nothing to hide
    Add<CarefulAdmobIniter>("AdsIniter");
    Add<BannerAds>("AdsBanner");
    SceneNode* canvas = world->ActiveScene().CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    auto* button = canvas->CreateChild("BtnReset")->AddComponent<RectTransform>();
    button->anchorMin = button->anchorMax = {0, 0};
    // This puts the button's lower edge at 18, inside the 50 pixels of the banner, so it has to be
    // raised.
    button->anchoredPosition = {80, 68};
    auto* column = canvas->CreateChild("ItemBar")->AddComponent<RectTransform>();
    // Anchored to both the bottom and the top of the canvas, unlike the button, so it has to
    // shrink from below instead of moving up.
    column->anchorMin = {1, 0};
    column->anchorMax = {1, 1};
    column->anchoredPosition = {-6, -63};
    column->sizeDelta = {178, -134};
    auto* space = canvas->AddComponent<BannerSpace>();
    space->bottomRow = {button->NodeRef(), column->NodeRef()};
    auto* stage = world->ActiveScene().CreateNode("Main Camera")->AddComponent<Camera>();
    space->stageCamera = stage;
    // Taken before the banner appears; it is the measure for the unchanged top edge and later for
    // the full return.
    const Rect columnBefore = column->GetScreenRect();
    // The stage's framing glides out of the banner's way, and back when it goes.
    auto glided = [&](float inset) {
        // After one frame the inset must lie strictly between 0 and 50, which proves a gradual
        // move; after 30 more, half a second, it must equal the target exactly.
        Frame();
        bool between = stage->bottomInset > 0 && stage->bottomInset < 50;
        for (int i = 0; i < 30; ++i)
            Frame();
        return between && stage->bottomInset == inset;
    };

    ASSERT_TRUE(Until([] { return BannerAds::VisibleHeight() > 0; }));
    Frame();
    EXPECT_EQ(BannerAds::VisibleHeight(), 50) << "the smart banner at 720 pixels of height";
    EXPECT_GT(stage->bottomInset, 0);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(stage->bottomInset, 50) << "the stage's framing keeps above the banner";
    // The button's bottom (18) clears the banner by the gap; the column gives up its bottom.
    EXPECT_EQ(button->GetScreenRect().y, 50 + BannerSpace::GAP);
    EXPECT_NEAR(column->GetScreenRect().y, 50 + BannerSpace::GAP, 0.01);
    EXPECT_NEAR(column->GetScreenRect().y + column->GetScreenRect().height,
                columnBefore.y + columnBefore.height, 0.01)
        << "the stretched column keeps its top";

    BannerAds::Hide();
    EXPECT_TRUE(glided(0)) << stage->bottomInset;
    EXPECT_EQ(BannerAds::VisibleHeight(), 0);
    // The original position is restored, not merely one that is clear of the banner.
    EXPECT_EQ(button->anchoredPosition.y, 68);
    EXPECT_EQ(column->GetScreenRect().y, columnBefore.y);
    EXPECT_FALSE(ads->screen->LastView().banner);
    // The screen grows while the banner is hidden, so Show has to bring it back at the height for
    // the new size.
    Screen::SetSize(1920, 1080);
    BannerAds::Show();
    Frame();
    Frame();
    EXPECT_EQ(BannerAds::VisibleHeight(), 90) << "taller screens have the taller banner";
    EXPECT_EQ(button->GetScreenRect().y, 90 + BannerSpace::GAP);
    // One request serves the whole test, through hiding, resizing and showing. The Hide before the
    // service was ready left no entry, so one hide is counted, not two.
    EXPECT_EQ(Entries("request", "banner").size(), 1u);
    EXPECT_EQ(Entries("hide", "banner").size(), 1u);
    EXPECT_EQ(Entries("show", "banner").size(), 1u);

    // Destroying the instance's node destroys the banner; the commands then do nothing.
    world->DestroyImmediate(world->Find("AdsBanner"));
    EXPECT_EQ(Entries("destroy", "banner").size(), 1u);
    BannerAds::Hide();
    BannerAds::Show();
    EXPECT_EQ(BannerAds::VisibleHeight(), 0);
    // Still the one hide from before: a command after the destruction reaches no banner and is not
    // journalled.
    EXPECT_EQ(Entries("hide", "banner").size(), 1u);
}

// A hold (the photo studio) keeps the banner away, even one created and loaded meanwhile or asked
// to show; letting go puts back what Hide and Show last asked for.
TEST_F(AdsTest, ABannerHeldAwayComesBackAsHideAndShowLeftIt) {
    Service();
    BannerAds::HoldAway(true); // before the banner exists
    Add<CarefulAdmobIniter>("AdsIniter");
    Add<BannerAds>("AdsBanner");
    // Waits for the journal's entry because the visible height stays 0 under the hold and could
    // not tell when the load is done.
    ASSERT_TRUE(Until([] { return Entries("event", "banner", "loaded").size() == 1; }));
    EXPECT_EQ(BannerAds::VisibleHeight(), 0) << "loaded over the hold";
    // No frame is stepped from here to the end, so each command has to take effect at once.
    BannerAds::HoldAway(false);
    EXPECT_EQ(BannerAds::VisibleHeight(), 50);

    BannerAds::HoldAway(true);
    EXPECT_EQ(BannerAds::VisibleHeight(), 0);
    BannerAds::Show(); // a photo refused for want of permission
    EXPECT_EQ(BannerAds::VisibleHeight(), 0) << "a Show waits for the hold";
    BannerAds::HoldAway(false);
    EXPECT_EQ(BannerAds::VisibleHeight(), 50);

    BannerAds::Hide();
    BannerAds::HoldAway(true);
    BannerAds::HoldAway(false);
    EXPECT_EQ(BannerAds::VisibleHeight(), 0) << "hidden before the hold, hidden after it";
    BannerAds::Show();
    EXPECT_EQ(BannerAds::VisibleHeight(), 50);
    // Holding and releasing work on the banner already loaded; a second entry would mean it had
    // been fetched again.
    EXPECT_EQ(Entries("request", "banner").size(), 1u);
}

TEST_F(AdsTest, TestPanelLineFollowsTheInitialisationAndTheRewardedAd) {
    HouseAdSettings s = HouseAdsForTests::Quick();
    s.initDelay = 0.5;
    // The delay between request and load leaves frames in which the line must show an ad that
    // exists but is not loaded.
    s.loadLatency = 0.5;
    Service(s);
    SceneNode* panelNode = world->ActiveScene().CreateNode("AdmobTestPanel");
    auto* panel = panelNode->AddComponent<AdmobTestPanel>();
    panel->textLine = panelNode->AddComponent<Text>();
    const std::string red = "<color=red>false</color>", green = "<color=green>true</color>";
    // Read directly, before any controller is added and without a frame, so it shows the line's
    // resting values.
    EXPECT_EQ(panel->StatusLine(), "init:NotStarted, ad:" + red + ", ld:" + red + ", no text")
        << "no rewarded controller reads as no ad";

    Add<CarefulAdmobIniter>("AdsIniter");
    Add<CarefulRewardAdmobAds>("AdsRewarded");
    Frame();
    EXPECT_EQ(panel->textLine->text, "init:Started, ad:" + red + ", ld:" + red + ", no text");
    ASSERT_TRUE(Until([] { return !Entries("request", "rewarded").empty(); }));
    Frame();
    // The measured time is 0.5 s plus a frame or so, and its further digits are left open by the
    // pattern.
    EXPECT_TRUE(std::regex_match(panel->textLine->text,
                                 std::regex(R"(init:Finish\(0\.5\d*\), ad:<color=green>true</color>, )"
                                            R"(ld:<color=red>false</color>, rq, )")))
        << panel->textLine->text;
    ASSERT_TRUE(Until([] { return !Entries("event", "rewarded", "loaded").empty(); }));
    Frame();
    // Only the end is compared, which leaves out the measured initialisation time.
    EXPECT_TRUE(panel->textLine->text.ends_with(", ad:" + green + ", ld:" + green + ", rq, l, "))
        << panel->textLine->text;
}

// One run of the game: a scene whose panel is hidden at load, tapped `taps` times on its
// hidden spot; whether the panel shows after each tap.
std::vector<bool> TapHiddenSpot(int taps) {
    // A world of its own for each call, so nothing but the store carries over from one run to the
    // next.
    World w;
    SceneNode* node = w.ActiveScene().CreateNode("AdmobTestPanel");
    auto* panel = node->AddComponent<AdmobTestPanel>();
    node->SetActive(false);
    std::vector<bool> shown;
    for (int i = 0; i < taps; ++i) {
        // The handler is called by its name through the type information, and the first calls
        // reach a panel whose node is inactive.
        EXPECT_TRUE(TypeInfo::Call(panel, "OnClick_HiddenClicker").Ok());
        shown.push_back(node->IsActiveSelf());
    }
    return shown;
}

// Every ad event is journalled; a game played for hours keeps the latest ones, not all of them.
TEST_F(AdsTest, TheJournalKeepsItsLatestEntriesWithinItsBound) {
    AdPlatform::ClearJournal();
    // Overfills the journal three times, and the odd 7 keeps the end from falling on a multiple of
    // the bound.
    const int total = int(AdPlatform::MAX_JOURNAL) * 3 + 7;
    for (int i = 0; i < total; ++i)
        AdPlatform::Record({{"what", "event"}, {"n", i}});
    const auto& journal = AdPlatform::Journal();
    ASSERT_LE(journal.size(), AdPlatform::MAX_JOURNAL);
    // The bound may be kept by dropping many entries at a time, so anything from half of it up to
    // all of it is accepted.
    ASSERT_GE(journal.size(), AdPlatform::MAX_JOURNAL / 2);
    // The last index must hold total - 1. If total were 307 and 100 entries remained, index 0
    // would have to hold 207 and index 99 would hold 306.
    for (size_t i = 0; i < journal.size(); ++i)
        ASSERT_EQ(journal[i]["n"], total - int(journal.size()) + int(i)) << "the newest, in order, at " << i;
    // The entries recorded above carry no time, so Record must have added it.
    EXPECT_TRUE(journal.back().contains("gameTime"));
}

TEST_F(AdsTest, HiddenSpotCountsSevenTapsAcrossRestartsThenSwitchesThePanel) {
    TempDir data;
    // A file takes the place of SetUp's in-memory store, because the count has to survive Close.
    const std::string store = data.File("prefs.sqlite");
    auto restart = [&] {
        PrefsStore::Close();
        ASSERT_TRUE(PrefsStore::Open(store));
    };
    restart();
    EXPECT_EQ(TapHiddenSpot(5), std::vector<bool>(5, false));
    EXPECT_EQ(PrefsStore::GetInt(AdmobTestPanel::CLICKS_KEY), 5);

    restart(); // the count is read back from the store
    EXPECT_EQ(TapHiddenSpot(4), (std::vector<bool>{false, false, true, false}))
        << "taps 6 and 7 count, the 8th shows the panel, the 9th hides it";
    // The count stops at 7: the two taps that switched the panel did not raise it.
    EXPECT_EQ(PrefsStore::GetInt(AdmobTestPanel::CLICKS_KEY), 7);

    restart();
    EXPECT_EQ(TapHiddenSpot(1), std::vector<bool>{true})
        << "once reached, a later run's first tap switches it";
}

// Runs the test below once for each of the four controller classes, all of which promise a single
// instance.
template <class T> class SingleAdInstanceTest : public AdsTest {};
using AdClasses = ::testing::Types<CarefulAdmobIniter, CarefulRewardAdmobAds, InterstitialAds, BannerAds>;
TYPED_TEST_SUITE(SingleAdInstanceTest, AdClasses);

TYPED_TEST(SingleAdInstanceTest, FirstCopySurvivesSceneChangesAndLaterCopiesRemoveThemselves) {
    // In a typed test the base class depends on the type parameter, so inherited members have to
    // be named through this.
    this->Service();
    World& world = *this->world;
    world.ActiveScene().CreateNode("Ads")->AddComponent<TypeParam>();
    // Lets the first copy start before a second one exists, so it is clear which of them has to
    // stay.
    this->Frame();

    auto next = std::make_unique<Scene>("GameDressUp");
    // A Ref rather than a plain pointer: it tests false once the node is destroyed, which is what
    // the check below relies on.
    Ref<SceneNode> copy(next->CreateNode("Ads copy"));
    copy->AddComponent<TypeParam>();
    // The scene holding the first copy goes away here, so that copy is found afterwards only if it
    // outlives its scene.
    world.ReplaceScenes(std::move(next));
    LogCapture log;
    this->Frame();
    this->Frame();

    EXPECT_FALSE(copy);
    EXPECT_EQ(world.FindObjectsOfType<TypeParam>().size(), 1u);
    // One instance left is not enough: it must be the original, still on its own node.
    ASSERT_NE(world.Find("Ads"), nullptr);
    EXPECT_NE(world.Find("Ads")->GetComponent<TypeParam>(), nullptr);
    // Only the initialiser has this state. Its copy could at most call InitAndCall a second time,
    // which throws and must leave Finish in place.
    if constexpr (std::is_same_v<TypeParam, CarefulAdmobIniter>) {
        EXPECT_EQ(CarefulAdmobIniter::state, State::Finish) << "a copy's start changes nothing";
    }
    EXPECT_TRUE(log.Errors().size() <= 1u) << "at most the copy's own \"init error\"";
}

} // namespace
