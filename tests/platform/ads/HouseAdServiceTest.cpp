// The desktop's house-ad service: its thread, its settings and creatives, and the ads on
// the screen (taps, the game clock).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <thread>

#include "platform/ads/AdObject.h"
#include "platform/ads/AdPlatform.h"
#include "platform/ads/HouseAdScreen.h"
#include "platform/ads/HouseAdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/MainThread.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/SdlRenderer.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TextureLoader.h"
#include "platform/scene/Resources.h"
#include "platform/ui/FontRegistry.h"
#include "support/HouseAdsForTests.h"
#include "support/TestSupport.h"

using namespace eng;
using namespace testsupport;
using Mode = HouseAdSettings::Mode;

namespace {

// Climbs from the test fixtures to the shipped content folder, so the tests that use it depend on
// the real house-ad list and pictures. The documentation's example is found relative to it too.
const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";

// The queue, clock, input and window size are static, so each test starts by resetting them. The
// fixture installs no ad service: a test brings its own, with the settings it needs.
class HouseAdServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MainThread::Clear();
        Time::UseManualClock(true);
        Time::Reset();
        Input::Reset();
        // Fixes the window for tests that compute tap positions; {640, 360}, used further down, is
        // its centre. Tests that draw set a smaller size of their own afterwards.
        Screen::SetSize(1280, 720);
    }
    void TearDown() override {
        // A handler set by a test refers to that test's local variables, which are gone by now.
        // Left in place, it would be called with dangling references by a later test's tap on "get
        // it".
        AdPlatform::SetGetItHandler(nullptr);
        MainThread::Clear();
        Input::Reset();
        Time::UseManualClock(false);
    }
};

// Every event of one ad, in the order the main thread saw them.
struct EventLog {
    // Keyed by ad id. Reading with [] creates an empty list, so a check that an ad heard nothing
    // has to use count(). A std::map keeps references to its values valid while other ads are
    // added, which the tests rely on.
    std::map<int, std::vector<std::string>> byAd;
    // The callbacks hold the log's address and the id by value, not the ad's shared pointer: a
    // captured pointer would make the ad own itself and keep it alive for ever. The log therefore
    // has to outlive the callbacks and stay where it is. Attaching alone adds no entry to byAd.
    void Attach(const std::shared_ptr<AdObject>& ad) {
        int id = ad->Id();
        ad->onLoaded = [this, id] { byAd[id].push_back("loaded"); };
        ad->onFailedToLoad = [this, id](const std::string& m) { byAd[id].push_back("failedToLoad:" + m); };
        ad->onOpening = [this, id] { byAd[id].push_back("opening"); };
        ad->onFailedToShow = [this, id](const std::string& m) { byAd[id].push_back("failedToShow:" + m); };
        ad->onClosed = [this, id] { byAd[id].push_back("closed"); };
        ad->onEarnedReward = [this, id](const AdReward&) { byAd[id].push_back("earnedReward"); };
    }
};

// Runs 60 full ad lives one after another, waiting for each event before the next call. A lost,
// doubled or swapped hand-over between the service's thread and the main thread then shows as a
// wrong list or a wait that runs out.
TEST_F(HouseAdServiceTest, ManyLoadsShowsAndClosesReachTheMainThreadInOrder) {
    // Both clocks: the manual one steps in hand-overs, the wall clock lets the thread run free.
    for (bool manual : {true, false}) {
        SCOPED_TRACE(manual ? "manual clock" : "wall clock");
        MainThread::Clear();
        HouseAdSettings s;
        s.initDelay = 0;
        s.loadLatency = 0;
        s.rewardSeconds = 1000; // rewards come from WatchOpenAd only
        auto owned = std::make_unique<HouseAdService>(s, 3, manual);
        // Taken before ownership moves to the platform, because owned is empty after the move. It
        // is last used before Shutdown below.
        HouseAdService& service = *owned;
        AdPlatform::Install(std::move(owned));
        double clock = 0;
        // One frame's worth of hand-over: the service's time moves on, the main thread runs what came.
        auto pump = [&] {
            service.Tick(clock += 0.01);
            if (!manual)
                std::this_thread::yield();
            MainThread::RunPending();
        };
        // Checks the condition before each pump and once more at the end, so an event brought by
        // the last pump still counts. The limit of 200000 pumps turns a lost event into a failed
        // assertion instead of a hang.
        auto until = [&](auto condition) {
            for (int i = 0; i < 200000 && !condition(); ++i)
                pump();
            return condition();
        };
        bool ready = false;
        // The callback comes through the main thread's queue, so ready can only change while pump
        // runs. The ads below are created after it has arrived.
        AdPlatform::Initialize([&](const AdInitStatus& status) {
            EXPECT_TRUE(status.ok);
            ready = true;
        });
        ASSERT_TRUE(until([&] { return ready; }));

        EventLog log;
        const int CYCLES = 60;
        for (int i = 0; i < CYCLES; ++i) {
            // Even cycles are rewarded ads and odd ones interstitials, 30 of each, so the two
            // formats follow each other directly.
            auto ad = AdObject::Create(i % 2 ? AdFormat::Interstitial : AdFormat::Rewarded, "unit");
            log.Attach(ad);
            // Creates the ad's empty list before the load, so the conditions below can look at it
            // at once. The reference stays good although later cycles add entries to the map.
            auto& events = log.byAd[ad->Id()];
            ad->Load(AdQuery{});
            // A failed load would end this wait as well; the IsLoaded check after it tells the two
            // apart.
            ASSERT_TRUE(until([&] { return !events.empty(); }));
            ASSERT_TRUE(ad->IsLoaded());
            ad->Show();
            ASSERT_TRUE(until([&] { return events.size() == 2; }));
            if (ad->Format() == AdFormat::Rewarded) {
                // The reward is waited for before the ad is closed, which makes the expected order
                // definite: loaded, opening, earnedReward, closed. Interstitials skip this step
                // and end with three events.
                service.WatchOpenAd();
                ASSERT_TRUE(until([&] { return events.size() == 3; }));
            }
            service.CloseOpenAd();
            ASSERT_TRUE(until([&] { return events.back() == "closed"; }));
            EXPECT_FALSE(ad->IsLoaded()) << "a shown ad is used up";
            std::vector<std::string> expected = {"loaded", "opening"};
            if (ad->Format() == AdFormat::Rewarded)
                expected.push_back("earnedReward");
            expected.push_back("closed");
            EXPECT_EQ(events, expected) << "cycle " << i;
        }
        // An object let go of hears nothing more, even of a load already on its way.
        int goneId = 0;
        {
            // The block's end drops the only reference while the load is still under way. Since
            // Attach makes no entry, a count of 0 for this id afterwards proves that none of its
            // callbacks ran.
            auto gone = AdObject::Create(AdFormat::Rewarded, "unit");
            goneId = gone->Id();
            log.Attach(gone);
            gone->Load(AdQuery{});
        }
        // 50 pumps move the manual clock on by half a second, ample for a load with no latency to
        // be handed over.
        for (int i = 0; i < 50; ++i)
            pump();
        EXPECT_EQ(log.byAd.count(goneId), 0u);
        AdPlatform::Shutdown();
        MainThread::RunPending(); // anything handed over after the end finds its ad gone
    }
}

// Makes one load and one show in each mode and compares the whole event list, so an extra event
// fails the test just as a missing one does.
TEST_F(HouseAdServiceTest, ModesDecideFillFailuresAndWhetherTheServiceStarts) {
    struct Case {
        Mode mode;
        bool initialises;
        // Fail differs from NoFill in where it goes wrong: the load succeeds and only the show
        // fails. With NoFill the load fails, and showing the empty ad then reports a second
        // failure.
        std::vector<std::string> events; // of one load and one show
    };
    const Case cases[] = {
        {Mode::Fill, true, {"loaded", "opening"}},
        {Mode::NoFill, true, {"failedToLoad:No fill", "failedToShow:The ad is not ready"}},
        {Mode::Fail, true, {"loaded", "failedToShow:The ad could not be shown"}},
        {Mode::Never, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(HouseAdSettings::ModeName(c.mode));
        HouseAdSettings s;
        s.mode = c.mode;
        HouseAdsForTests ads(s);
        World world;
        bool ready = false;
        AdPlatform::Initialize([&](const AdInitStatus&) { ready = true; });
        ads.RealSeconds(world, 1.1);
        EXPECT_EQ(ready, c.initialises);
        // Only the Never case stops here. Without a started service nothing is loaded, so its
        // empty event list stands for that and is not compared.
        if (!ready)
            continue;
        EventLog log;
        auto ad = AdObject::Create(AdFormat::Rewarded, "unit");
        log.Attach(ad);
        ad->Load(AdQuery{});
        // The default load latency is 0.3 seconds, so 0.35 lets the load finish before the show. A
        // shorter wait would make the Fill case report an ad that is not ready.
        ads.RealSeconds(world, 0.35);
        ad->Show();
        ads.RealSeconds(world, 0.1);
        EXPECT_EQ(log.byAd[ad->Id()], c.events);
    }
}

TEST_F(HouseAdServiceTest, FullScreenAdTakesEveryTapPausesTheGameClockAndSoundsAndGetItOnlyAsksTheGame) {
    HouseAdSettings s = HouseAdsForTests::Quick();
    HouseAdsForTests ads(s);
    World world;
    std::vector<std::string> asked;
    std::function<void()> gateClosed;
    // Stands in for the game's gate: it records the address and keeps the done callback. The gate
    // counts as open until the test calls gateClosed, so the test decides how long the ad stays
    // paused.
    AdPlatform::SetGetItHandler([&](const std::string& url, std::function<void()> done) {
        asked.push_back(url);
        gateClosed = std::move(done);
    });
    AdPlatform::Initialize(nullptr);
    auto ad = AdObject::Create(AdFormat::Interstitial, "unit");
    // Asked for straight after Initialize, without waiting for the service to start. The 0.2
    // seconds that follow have to cover both the start and the load of the quick settings.
    ad->Load(AdQuery{});
    ads.RealSeconds(world, 0.2);
    ad->Show();
    ads.Frame(world);
    const auto& view = ads.screen->LastView();
    ASSERT_TRUE(view.open);
    EXPECT_TRUE(AudioSystem::IsHeld()) << "the game's sounds wait for the ad";
    // Computed once and used for the later taps, which is right only because the window keeps its
    // size throughout the test.
    auto layout = ads.screen->LayoutFor(view, Screen::width(), Screen::height());
    const double gameTime = Time::GameTime();

    // Presses and releases in two separate frames and returns whether the game saw the press. That
    // is read after the frame, when the ad screen has had its chance to take the tap, and before
    // EndFrame, which ends the press's frame.
    auto tap = [&](Vec2 at) {
        Input::MousePress(at);
        ads.Frame(world);
        bool gameSawIt = Input::GetMouseButtonDown(0);
        Input::EndFrame();
        Input::MouseRelease(at);
        ads.Frame(world);
        Input::EndFrame();
        return gameSawIt;
    };
    EXPECT_FALSE(tap(layout.close.Center())) << "the game sees no tap under an open ad";
    EXPECT_TRUE(ads.screen->LastView().open) << "an interstitial's close button waits two seconds";
    // Together with the few frames so far the ad has played a little over one second, still short
    // of the two its close button waits for. The checks after the pause build on that.
    ads.RealSeconds(world, 1);
    EXPECT_EQ(Time::GameTime(), gameTime) << "the game clock stands still; real time runs on";
    EXPECT_TRUE(asked.empty());

    // "Get it" pauses the ad under the game's gate: the gate gets the taps and its sounds, the
    // ad's own clock (here its close button's wait) stands still until the gate closes.
    EXPECT_FALSE(tap(layout.getIt.Center()));
    EXPECT_EQ(asked, std::vector<std::string>{"https://example.com/game0"})
        << "the game is asked, nothing opens";
    EXPECT_TRUE(ads.screen->LastView().open) << "the ad stays, paused";
    EXPECT_TRUE(ads.screen->GivingWay());
    // A copy of the number, so the ad's progress can be compared after the pause.
    double played = ads.screen->LastView().played;
    // Long enough to tell a paused ad from a running one: about 1 second played plus 3 would pass
    // the two-second wait and show the close button.
    ads.RealSeconds(world, 3);
    EXPECT_TRUE(ads.screen->LastView().paused);
    EXPECT_NEAR(ads.screen->LastView().played, played, 1e-9);
    EXPECT_FALSE(ads.screen->CloseShown(ads.screen->LastView())) << "its wait stood still";
    EXPECT_TRUE(tap({640, 360})) << "the gate over the ad gets the taps";
    EXPECT_FALSE(AudioSystem::IsHeld()) << "and its sounds";
    EXPECT_EQ(Time::GameTime(), gameTime);
    // Calling an empty std::function throws, so the test stops here if the handler was given no
    // callback.
    ASSERT_TRUE(gateClosed);
    gateClosed();
    // Resumes from where the ad stood: about 1 second before the gate plus 1.2 after it passes the
    // two-second wait. An ad that started its wait again would still hide the button.
    ads.RealSeconds(world, 1.2);
    EXPECT_FALSE(ads.screen->GivingWay());
    EXPECT_TRUE(AudioSystem::IsHeld());
    EXPECT_TRUE(ads.screen->CloseShown(ads.screen->LastView())) << "it played on after the gate";
    tap(layout.close.Center());
    EXPECT_FALSE(ads.screen->LastView().open);
    // The game clock stood still under the ad, so a frame without it is needed before the time can
    // be seen to move.
    ads.Frame(world);
    EXPECT_GT(Time::GameTime(), gameTime);
    EXPECT_FALSE(AudioSystem::IsHeld());
    // The taps on the close button and on the gate must not have asked for the address a second
    // time.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(tap({640, 360})) << "with the ad gone, taps reach the game again";
}

// A rewarded ad's close button shows once its reward is earned, as a phone's does: before that
// a tap on its place and the back key leave the ad playing (the countdown jumps instead).
TEST_F(HouseAdServiceTest, ARewardedAdClosesOnlyOnceItsRewardIsEarned) {
    HouseAdsForTests ads(HouseAdsForTests::Quick());
    World world;
    AdPlatform::Initialize(nullptr);
    EventLog log;
    auto ad = AdObject::Create(AdFormat::Rewarded, "unit");
    log.Attach(ad);
    ad->Load(AdQuery{});
    ads.RealSeconds(world, 0.2);
    ad->Show();
    ads.Frame(world);
    // The layout gives the close button's place even while the button is not shown, which lets the
    // test tap there too early.
    auto layout = ads.screen->LayoutFor(ads.screen->LastView(), Screen::width(), Screen::height());
    auto tapClose = [&] {
        Input::MousePress(layout.close.Center());
        ads.Frame(world);
        Input::EndFrame();
        Input::MouseRelease(layout.close.Center());
        ads.Frame(world);
        Input::EndFrame();
    };
    // The second frame runs without a new key press and gives what the key set off time to arrive
    // before the test looks.
    auto backKey = [&] {
        Input::KeyPress(KeyCode::Escape);
        ads.Frame(world);
        Input::EndFrame();
        ads.Frame(world);
    };
    tapClose();
    backKey();
    ASSERT_TRUE(ads.screen->LastView().open) << "neither closes it before the reward";
    EXPECT_FALSE(ads.screen->CloseShown(ads.screen->LastView()));
    // A whole reward time from here is enough whatever the earlier frames and taps have already
    // taken off the countdown.
    ads.RealSeconds(world, HouseAdsForTests::Quick().rewardSeconds);
    ASSERT_TRUE(ads.screen->CloseShown(ads.screen->LastView()));
    backKey();
    EXPECT_FALSE(ads.screen->LastView().open);
    EXPECT_EQ(log.byAd[ad->Id()], (std::vector<std::string>{"loaded", "opening", "earnedReward", "closed"}));
}

// The shipped house ads drawn by a real renderer over a camera's background, on the manual clock.
struct AdsOnScreen {
    // The render system is built on the renderer, so renderer has to stay declared before it:
    // members are initialised in the order of declaration, not in that of this list.
    AdsOnScreen(int w, int h, Color background) : renderer(SdlRenderer::Create(w, h)), render(*renderer) {
        Screen::SetSize(w, h);
        Resources::SetContentFolder(CONTENT);
        Resources::SetTextureLoader(TextureLoader::ForResources());
        render.Install(world);
        world.ActiveScene().CreateNode("Camera")->AddComponent<Camera>()->backgroundColor = background;
        catalog = HouseAdCatalog::Load(CONTENT);
        // The service gets the number of creatives and the screen gets the creatives themselves.
        // Both come from the same catalog, so a choice the service makes by number fits the
        // screen's list.
        auto owned =
            std::make_unique<HouseAdService>(HouseAdsForTests::Quick(), int(catalog.creatives.size()), true);
        // Has to come before the move into Install, which leaves owned empty.
        screen = std::make_unique<HouseAdScreen>(*owned, catalog.creatives);
        AdPlatform::Install(std::move(owned));
        screen->Install(render);
    }
    // Undoes the static settings for the next test. A destructor's body runs before the members
    // are destroyed, so the loaded resources are let go while the renderer still exists.
    ~AdsOnScreen() {
        AdPlatform::Shutdown();
        Resources::Clear();
        Resources::SetTextureLoader(nullptr);
    }
    // Frames until `seconds` of real time have passed.
    void Frames(double seconds) {
        // Stopping about half a frame early keeps rounding from adding a frame. For 0.05 seconds
        // the end is 0.042: two frames reach 0.033 and go on, the third reaches 0.05 and stops. A
        // wait of 0.02 gives one frame.
        for (double end = Time::RealTime() + seconds - 0.008; Time::RealTime() < end;) {
            screen->BeforeFrame();
            world.Step(1 / 60.f);
        }
    }

    std::unique_ptr<SdlRenderer> renderer;
    World world;
    RenderSystem render;
    HouseAdCatalog catalog;
    std::unique_ptr<HouseAdScreen> screen;
};

// Uses the camera's background as a marker: where a pixel is still orange the game shows through,
// and where it is not an ad has been drawn.
TEST_F(HouseAdServiceTest, AdsAreDrawnOverTheGameAndTheBannerOnlyAlongTheBottom) {
    const int W = 320, H = 180;
    const Color ORANGE{1, 0.5f, 0, 1};
    AdsOnScreen ads(W, H, ORANGE);
    ASSERT_FALSE(ads.catalog.creatives.empty());
    auto& renderer = ads.renderer;
    auto& screen = *ads.screen;
    auto frames = [&](double seconds) { ads.Frames(seconds); };
    // A pixel from the bottom left, as the game counts.
    auto orangeAt = [&](int x, int y) {
        // The picture's rows run from the top, so y is turned round, with four bytes to a pixel.
        // In this 320 by 180 window (160, 10) is row 169, and its bytes start at (169 * 320 + 160)
        // * 4 = 216960.
        Image shot = renderer->ReadPixels();
        const uint8_t* p = &shot.rgba[(size_t(H - 1 - y) * size_t(W) + size_t(x)) * 4];
        // Half green is 127.5 of 255 and may be rounded either way, hence the small range. Red and
        // blue have exact values.
        return p[0] == 255 && p[1] >= 126 && p[1] <= 129 && p[2] == 0;
    };

    auto banner = AdObject::Create(AdFormat::Banner, "unit");
    // A banner needs no Show call: loading it is enough to put it on the screen.
    banner->Load(AdQuery{});
    frames(0.2);
    // The strip covers 50 pixels from the bottom, so the probes at 48 and 52 lie just inside and
    // just above its edge.
    ASSERT_EQ(banner->VisibleHeight(), 50);
    EXPECT_FALSE(orangeAt(W / 2, 10)) << "the strip along the bottom";
    EXPECT_FALSE(orangeAt(W / 2, 48));
    EXPECT_TRUE(orangeAt(W / 2, 52)) << "the game above it";
    banner->Hide();
    frames(0.05);
    EXPECT_TRUE(orangeAt(W / 2, 10));

    auto ad = AdObject::Create(AdFormat::Interstitial, "unit");
    ad->Load(AdQuery{});
    frames(0.2);
    ad->Show();
    frames(0.05);
    ASSERT_TRUE(screen.LastView().open);
    auto layout = screen.LayoutFor(screen.LastView(), W, H);
    Vec2 close = layout.close.Center();
    // Probes close to the left and bottom edges, where an ad that only filled the middle of the
    // window would leave the background visible.
    EXPECT_FALSE(orangeAt(2, H / 2)) << "full screen";
    EXPECT_FALSE(orangeAt(W / 2, 2));
    Image before = renderer->ReadPixels();
    // Passes the two seconds an interstitial's close button waits, so the pictures before and
    // after differ at its place.
    frames(2.1);
    Image after = renderer->ReadPixels();
    auto pixel = [&](const Image& img, Vec2 at) {
        size_t i = (size_t(H - 1 - int(at.y)) * size_t(W) + size_t(at.x)) * 4;
        return std::vector<uint8_t>(img.rgba.begin() + long(i), img.rgba.begin() + long(i) + 4);
    };
    EXPECT_NE(pixel(before, close), pixel(after, close)) << "the close button appears after two seconds";
    std::string error;
    // Closes the ad directly instead of by a tap, since this test is about drawing only.
    ASSERT_TRUE(screen.Close(error)) << error;
    frames(0.05);
    EXPECT_TRUE(orangeAt(2, H / 2)) << "the game again";
}

// The texts an ad shows (its title, the countdown, "get it") are drawn for the size they are shown
// at: a window resized again and again while an ad is open, and the countdown ticking, must not
// leave a picture behind for every size and second.
TEST_F(HouseAdServiceTest, AnOpenAdKeepsOnlyTheTextsOnTheScreenWhileTheWindowIsResized) {
    AdsOnScreen ads(640, 360, Color{0, 0, 0, 1});
    auto& renderer = ads.renderer;
    auto& screen = *ads.screen;
    auto frames = [&](double seconds) { ads.Frames(seconds); };
    auto ad = AdObject::Create(AdFormat::Rewarded, "unit");
    ad->Load(AdQuery{});
    frames(0.2);
    ad->Show();
    frames(2); // every frame of its video once
    ASSERT_TRUE(screen.LastView().open);
    // Counted after the whole video has played once. Video pictures loaded for the first time
    // during the resizing would otherwise look like texts left behind.
    size_t atFirst = TextureCache::Current().textures;
    for (int i = 0; i < 40; ++i) {
        // Width and height both change in each pass, from 480 by 270 up to 987 by 543, so no size
        // comes back and a text kept for each size would add to the count forty times.
        int w = 480 + 13 * i, h = 270 + 7 * i;
        // The layout follows Screen and the drawing follows the renderer, so both must be given
        // the new size before the next frame.
        Screen::SetSize(w, h);
        renderer->Resize(w, h);
        frames(0.1);
    }
    ASSERT_TRUE(screen.LastView().open) << "still open after six seconds";
    // One more picture only: the close button, which shows once the reward is earned.
    EXPECT_LE(TextureCache::Current().textures, atFirst + 1) << "forty sizes and four seconds of countdown";
    std::string error;
    ASSERT_TRUE(screen.Close(error)) << error;
}

// A tap beside a rewarded ad's picture makes its countdown swell for a moment: the seconds in it
// grow with it, drawn from the picture and the font of their usual size.
TEST_F(HouseAdServiceTest, TheSwellingCountdownOpensNoFontOfItsOwn) {
    const int W = 640, H = 360;
    AdsOnScreen ads(W, H, Color{0, 0, 0, 1});
    auto& screen = *ads.screen;
    auto ad = AdObject::Create(AdFormat::Rewarded, "unit");
    ad->Load(AdQuery{});
    ads.Frames(0.2);
    ad->Show();
    ads.Frames(0.3);
    ASSERT_TRUE(screen.LastView().open);
    auto layout = screen.LayoutFor(screen.LastView(), W, H);
    // Just right of the countdown as it usually is, inside it while it swells.
    Vec2 beside = layout.countdown.Center() + Vec2{layout.countdown.width * 0.6f, 0};
    auto pixel = [&] {
        Image shot = ads.renderer->ReadPixels();
        size_t i = (size_t(H - 1 - int(beside.y)) * size_t(W) + size_t(beside.x)) * 4;
        return std::vector<uint8_t>(shot.rgba.begin() + long(i), shot.rgba.begin() + long(i) + 4);
    };
    auto usual = pixel();
    // Read after the countdown has been drawn at its usual size, so the font for that is already
    // counted and only one opened for the swelling would change the number.
    size_t opened = FontRegistry::OpenedTotal();
    Vec2 tap{layout.video.x / 2, layout.video.y + layout.video.height / 2}; // left of the picture
    Input::MousePress(tap);
    ads.Frames(0.02);
    Input::EndFrame();
    Input::MouseRelease(tap);
    // Looks about halfway through the swelling. The later wait of a full NUDGE_SECONDS goes well
    // past its end, so the pixel must have its old value again.
    ads.Frames(HouseAdScreen::NUDGE_SECONDS / 2);
    Input::EndFrame();
    EXPECT_NE(pixel(), usual) << "the countdown swells";
    ads.Frames(HouseAdScreen::NUDGE_SECONDS);
    EXPECT_EQ(pixel(), usual) << "and comes back";
    EXPECT_EQ(FontRegistry::OpenedTotal(), opened);
    std::string error;
    // An ad that is already closed is accepted too; only one that stays open after a refused close
    // fails.
    ASSERT_TRUE(screen.Close(error) || !screen.LastView().open) << error;
}

TEST_F(HouseAdServiceTest, AdsArgumentIsAModeOrASettingsFileAndAFaultNamesTheFileAndField) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string text; // the file; empty: the argument is the mode itself
        std::string arg;
        bool ok;
        std::string error; // what the message must hold
    };
    const Case cases[] = {
        {"a mode", "", "nofill", true, ""},
        {"slow mode", "", "slow", true, ""},
        {"neither mode nor file", "", "sometimes", false, "sometimes: neither a mode"},
        {"a whole file", R"({"mode": "fail", "initDelay": 0.5, "loadLatency": 2, "rewardSeconds": 3})", "",
         true, ""},
        {"not JSON", "{mode", "", false, ": not valid JSON"},
        {"not an object", "[1]", "", false, ": must be an object"},
        {"unknown setting", R"({"latency": 1})", "", false, ": /latency: unknown setting"},
        {"unknown mode", R"({"mode": "always"})", "", false, ": /mode: must be fill, nofill"},
        {"negative delay", R"({"initDelay": -1})", "", false, ": /initDelay: must be a number above 0"},
        // The ad screen's countdown and timers work with these: a huge one overflowed them.
        {"reward after ages", R"({"rewardSeconds": 1e300})", "", false,
         ": /rewardSeconds: must be a number above 0 and at most 3600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case with a text is written to a file named after the case, and the path becomes the
        // argument. The others pass the mode word itself.
        std::string arg = c.arg;
        if (!c.text.empty()) {
            arg = dir.File(std::string(c.name) + ".json");
            WriteFile(arg, c.text);
        }
        HouseAdSettings s;
        std::string error;
        EXPECT_EQ(HouseAdSettings::FromArgument(arg, s, error), c.ok) << error;
        if (c.ok)
            continue;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (!c.text.empty()) {
            // A search that may only match at position 0 is a starts-with test: the message must
            // begin with the file's path.
            EXPECT_EQ(error.rfind(arg, 0), 0u) << "names the file first: " << error;
        }
    }
    HouseAdSettings s;
    std::string error;
    ASSERT_TRUE(HouseAdSettings::FromArgument("slow", s, error));
    EXPECT_GT(s.loadLatency, 1.0);
    WriteFile(dir.File("f.json"), R"({"mode": "fail", "initDelay": 0.5, "rewardSeconds": 3})");
    // Reuses s on purpose: it still holds the slow mode's latency of more than a second. Finding
    // 0.3 afterwards shows that settings left out of the file go back to their defaults and do not
    // keep what the caller had.
    ASSERT_TRUE(HouseAdSettings::FromArgument(dir.File("f.json"), s, error));
    EXPECT_EQ(s.mode, Mode::Fail);
    EXPECT_EQ(s.initDelay, 0.5);
    EXPECT_EQ(s.loadLatency, 0.3) << "what the file leaves out keeps its default";
    EXPECT_EQ(s.rewardSeconds, 3);
}

TEST_F(HouseAdServiceTest, CreativesListIsCheckedFieldByFieldAndAMissingPictureDropsOneCreative) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("ads"));
    // Tiny pictures that exist, so the cases fail only for the reason they name. ads/none.svg is
    // left unwritten for the missing picture case.
    for (auto* f : {"ads/a.svg", "ads/b.svg", "ads/wide.svg"})
        WriteFile(dir.File(f), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
    const std::string good =
        R"({"title": "A", "picture": "ads/a.svg", "video": {"frames": ["ads/a.svg", "ads/b.svg"], "fps": 2}, "store": "https://example.com/a"})";
    struct Case {
        const char* name;
        std::string text;
        // An error rejects the whole list, even when a good creative comes before the faulty one,
        // so those cases expect 0. A missing picture is only a warning and drops its own creative:
        // the good one beside it stays, giving 1.
        size_t creatives;
        std::string error;   // empty: none
        std::string warning; // empty: none
    };
    const Case cases[] = {
        {"two good ones",
         "[" + good +
             R"(, {"title": "W", "picture": "ads/b.svg", "video": {"scroll": "ads/wide.svg"}, "store": "https://example.com/w"}])",
         2, "", ""},
        {"not JSON", "[", 0, "ads/house_ads.json: not valid JSON", ""},
        {"not a list", "{}", 0, "ads/house_ads.json: must be a list", ""},
        {"no title", R"([{"picture": "ads/a.svg", "video": {"scroll": "ads/a.svg"}, "store": "https://x"}])",
         0, "ads/house_ads.json: /0/title: missing", ""},
        {"plain address",
         "[" + good +
             R"(, {"title": "B", "picture": "ads/b.svg", "video": {"scroll": "ads/b.svg"}, "store": "http://x"}])",
         0, "ads/house_ads.json: /1/store: must be an https:// address", ""},
        {"frames and scroll",
         R"([{"title": "B", "picture": "ads/b.svg", "video": {"scroll": "ads/b.svg", "frames": ["ads/a.svg"]}, "store": "https://x"}])",
         0, "/0/video: needs either frames", ""},
        {"empty frames",
         R"([{"title": "B", "picture": "ads/b.svg", "video": {"frames": []}, "store": "https://x"}])", 0,
         "/0/video/frames: must be a list", ""},
        {"bad speed",
         R"([{"title": "B", "picture": "ads/b.svg", "video": {"frames": ["ads/a.svg"], "fps": 0}, "store": "https://x"}])",
         0, "/0/video/fps: must be a number above 0", ""},
        {"address with a line feed",
         R"([{"title": "B", "picture": "ads/b.svg", "video": {"scroll": "ads/b.svg"}, "store": "https://x/\n--new"}])",
         0, "/0/store: must be an https:// address without spaces or control characters", ""},
        {"address with a NUL",
         R"([{"title": "B", "picture": "ads/b.svg", "video": {"scroll": "ads/b.svg"}, "store": "https://x/\u0000"}])",
         0, "/0/store: must be an https:// address without spaces", ""},
        {"picture outside the content",
         R"([{"title": "B", "picture": "/etc/hostname", "video": {"scroll": "ads/b.svg"}, "store": "https://x"}])",
         0, "/0: the picture /etc/hostname is not a path inside the content folder", ""},
        {"picture above the content",
         R"([{"title": "B", "picture": "ads/b.svg", "video": {"frames": ["../ads/a.svg"]}, "store": "https://x"}])",
         0, "/0: the picture ../ads/a.svg is not a path inside the content folder", ""},
        {"speed beyond any screen",
         R"([{"title": "B", "picture": "ads/b.svg", "video": {"frames": ["ads/a.svg"], "fps": 1e308}, "store": "https://x"}])",
         0, "/0/video/fps: must be a number above 0 and at most 120", ""},
        {"pan slower than an hour",
         R"([{"title": "B", "picture": "ads/b.svg", "video": {"scroll": "ads/wide.svg", "seconds": 1e300}, "store": "https://x"}])",
         0, "/0/video/seconds: must be a number above 0 and at most 3600", ""},
        {"missing picture",
         "[" + good +
             R"(, {"title": "Gone", "picture": "ads/none.svg", "video": {"scroll": "ads/b.svg"}, "store": "https://x"}])",
         1, "", "/1: the picture ads/none.svg is missing; \"Gone\" is left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HouseAdCatalog catalog = HouseAdCatalog::Parse(c.text, dir.Path());
        EXPECT_EQ(catalog.creatives.size(), c.creatives);
        // Asserts the exact number of messages first, because reading errors[0] from an empty list
        // would be undefined. Paths in the messages count from 0, so /1/store is the second
        // creative's.
        ASSERT_EQ(catalog.errors.size(), c.error.empty() ? 0u : 1u);
        if (!c.error.empty()) {
            EXPECT_NE(catalog.errors[0].find(c.error), std::string::npos) << catalog.errors[0];
        }
        ASSERT_EQ(catalog.warnings.size(), c.warning.empty() ? 0u : 1u);
        if (!c.warning.empty()) {
            EXPECT_NE(catalog.warnings[0].find(c.warning), std::string::npos) << catalog.warnings[0];
        }
    }
    // The documentation's example is a list the game accepts.
    std::string doc = ReadFile(CONTENT + "/../docs/house-ads-format.md");
    // Cuts out the first JSON block. The opening fence with its line end is 8 characters long, so
    // the text starts at from + 8 and its length is to - from - 8.
    size_t from = doc.find("```json\n"), to = doc.find("\n```", from + 8);
    ASSERT_NE(from, std::string::npos);
    // Parsed against the real content folder, so the pictures named in the documentation must
    // exist there; a missing one would give a warning and fail the next check.
    HouseAdCatalog documented = HouseAdCatalog::Parse(doc.substr(from + 8, to - from - 8), CONTENT);
    EXPECT_TRUE(documented.errors.empty() && documented.warnings.empty());
    EXPECT_EQ(documented.creatives.size(), 2u);

    HouseAdCatalog shipped = HouseAdCatalog::Load(CONTENT);
    EXPECT_TRUE(shipped.errors.empty() && shipped.warnings.empty());
    EXPECT_GE(shipped.creatives.size(), 3u);
    // The temporary folder has an ads folder with pictures but no list file: the cases above went
    // to Parse as text and were not written to disk.
    EXPECT_TRUE(HouseAdCatalog::Load(dir.Path()).creatives.empty())
        << "a folder without the list has no house ads";
}

} // namespace
