#include <gtest/gtest.h>

#include "ads/AdsClasses.h"
#include "ads/CarefulAdmobIniter.h"
#include "ads/CarefulRewardAdmobAds.h"
#include "locks/LoadingReward.h"
#include "locks/LockItemScript.h"
#include "locks/Locking.h"
#include "locks/LocksClasses.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/HouseAdsForTests.h"
#include <cmath>
#include <optional>

using namespace eng;
using namespace testsupport;

namespace {

constexpr float FRAME = 1 / 60.f;

void Bind(Button* button, Object* target, const std::string& method, MethodArg arg = {}) {
    button->onClick.bindings.push_back({Ref<Object>(target), method, std::move(arg)});
}

// The dress-up scene's lock parts as the content wires them: Locking and LoadingReward on
// "Canvas", the unlock dialog with its two buttons and bar, and two item buttons whose
// child 1 is the lock marker. The rewarded ads come from the desktop's house-ad service.
class LocksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterLocksClasses();
        RegisterAdsClasses();
        PrefsStore::OpenInMemory();
        MainThread::Clear();
        Time::UseManualClock(true);
        Time::Reset();
        ResetAdsForTests();
        world.emplace();
        service.emplace(NoAdUntil(1000));
    }
    void TearDown() override {
        world.reset();
        service.reset();
        ResetAdsForTests();
        MainThread::Clear();
        PrefsStore::Close();
        Time::UseManualClock(false);
    }

    // The service starts at once; the first rewarded ad is ready `seconds` after the scene starts.
    static HouseAdSettings NoAdUntil(double seconds) {
        HouseAdSettings s;
        s.initDelay = 0;
        s.loadLatency = seconds;
        return s;
    }

    // A new scene, clock, store and ad service for the next case of a table.
    void Fresh(double adReadyAfter = 1000) {
        world.reset();
        service.reset();
        ResetAdsForTests();
        MainThread::Clear();
        Time::Reset();
        PrefsStore::DeleteAll();
        world.emplace();
        service.emplace(NoAdUntil(adReadyAfter));
    }

    // withAds: whether the scene has a rewarded-ad part at all.
    void Build(bool withAds = true, const std::vector<SceneNode*>& unlockNodes = {}) {
        Scene& scene = world->ActiveScene();
        if (withAds) {
            scene.CreateNode("AdsIniter")->AddComponent<CarefulAdmobIniter>();
            ads = scene.CreateNode("Ads")->AddComponent<CarefulRewardAdmobAds>();
        }
        SceneNode* canvas = scene.CreateNode("Canvas");
        dialog = canvas->CreateChild("DialogUnlock");
        dialog->AddComponent<Animator>();
        yes = dialog->CreateChild("BtnYes")->AddComponent<Button>();
        no = dialog->CreateChild("BtnNo")->AddComponent<Button>();
        fill = dialog->CreateChild("Fill")->AddComponent<UiImage>();

        locking = canvas->AddComponent<Locking>();
        locking->dialogUnlock = dialog;
        for (auto* n : unlockNodes)
            locking->unlock.emplace_back(n);
        reward = canvas->AddComponent<LoadingReward>();
        reward->dialog = dialog;
        reward->btnYes = yes.Get();
        reward->btnNo = no.Get();
        reward->fillLoading = fill->NodeRef();
        Bind(yes.Get(), locking.Get(), "BtnReward");
        Bind(no.Get(), locking.Get(), "BtnNoReward");

        SceneNode* panel = canvas->CreateChild("PanelItems");
        for (int i = 0; i < 2; ++i) {
            SceneNode* item = panel->CreateChild("BtnItem" + std::to_string(i));
            item->CreateChild("Icon");
            SceneNode* marker = item->CreateChild("Lock" + std::to_string(i));
            Bind(marker->AddComponent<Button>(), locking.Get(), "BtnLock",
                 MethodArg::ObjectRef(marker, ArgKind::Node));
            marker->AddComponent<Animator>();
            marker->AddComponent<LockItemScript>()->icon = marker->CreateChild("LockIcon");
            markers[i] = marker;
        }
        Step(); // starts: the dialog hides
    }

    void Step() { service->Frame(*world); }
    // Seconds of game time, or less when an ad opens (the game clock stands still under it).
    void Frames(float seconds) {
        int frames = 0;
        for (double end = Time::GameTime() + seconds - FRAME / 2; Time::GameTime() < end && !AdOpen();) {
            if (StalledAfter(frames++, seconds))
                return;
            Step();
        }
    }
    // A loop over game time fails, instead of hanging, once it has taken four times the frames
    // its seconds need: the game clock stood still with no ad on the screen.
    static bool StalledAfter(int frames, double seconds) {
        if (frames <= 4 * seconds / FRAME + 60)
            return false;
        ADD_FAILURE() << "the game clock stood still: " << frames << " frames for " << seconds
                      << " s of game time";
        return true;
    }
    bool AdOpen() const { return service->screen->LastView().open; }
    void TapMarker(int i) { markers[i]->GetComponent<Button>()->Press(); }
    bool Waiting() const { return dialog->GetComponent<Animator>()->GetBool("inDownload"); }
    bool Leaving(int i) const { return markers[i]->GetComponent<Animator>()->GetBool("StarExit"); }
    bool MarkerButtonOn(int i) const { return markers[i]->GetComponent<Button>()->IsEnabled(); }
    int Stored(const std::string& key) const { return PrefsStore::GetInt(key, 0); }

    std::optional<World> world;
    std::optional<HouseAdsForTests> service;
    Ref<CarefulRewardAdmobAds> ads;
    Ref<SceneNode> dialog;
    Ref<Button> yes, no;
    Ref<UiImage> fill;
    Ref<Locking> locking;
    Ref<LoadingReward> reward;
    Ref<SceneNode> markers[2];
};

TEST_F(LocksTest, UnlockKeyJoinsMarkerGroupAndListWithoutSeparators) {
    struct Case {
        const char* marker;
        int group, list;
        const char* key;
    };
    const Case cases[] = {
        {"Lock3", 2, 1, "Lock3Group2number_doll1"},
        {"Lock0", 0, 0, "Lock0Group0number_doll0"},
        {"Lock12", -1, 10, "Lock12Group-1number_doll10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Locking::UnlockKey(c.marker, c.group, c.list), c.key);
}

TEST_F(LocksTest, UnlockStoresOneKeyForThatPositionGroupAndListOnly) {
    Build();
    PrefsStore::SetInt("number_doll", 1);
    locking->index_group = 2;
    TapMarker(1);
    locking->UnLockObject();

    EXPECT_EQ(Stored("Lock1Group2number_doll1"), 1);
    // The same position elsewhere stays locked: another group, another list, another marker.
    for (const char* key : {"Lock1Group1number_doll1", "Lock1Group2number_doll0", "Lock0Group2number_doll1"})
        EXPECT_EQ(Stored(key), 0) << key;
    EXPECT_EQ(locking->CurrentUnlockKey("Lock1"), "Lock1Group2number_doll1");
    PrefsStore::SetInt("number_doll", 0);
    EXPECT_EQ(Stored(locking->CurrentUnlockKey("Lock1")), 0) << "list 0 keeps its own lock";
}

TEST_F(LocksTest, StartHidesTheDialogAndShowsUnlockNodesUnlessTheirNameHoldsExactlyOne) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        bool activeInScene;
        bool activeAfterStart;
    };
    const Case cases[] = {
        {"GiftNone", std::nullopt, false, true}, // inactive in the scene, shown at start
        {"GiftZero", 0, true, true},
        {"GiftOne", 1, true, false},
        {"GiftFive", 5, true, true}, // only 1 counts here, unlike the marker refresh
    };
    std::vector<SceneNode*> nodes;
    for (const auto& c : cases) {
        if (c.stored)
            PrefsStore::SetInt(c.name, *c.stored);
        SceneNode* n = world->ActiveScene().CreateNode(c.name);
        n->SetActive(c.activeInScene);
        nodes.push_back(n);
    }
    Build(true, nodes);
    EXPECT_FALSE(dialog->IsActiveSelf());
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i]->IsActiveSelf(), cases[i].activeAfterStart) << cases[i].name;
}

TEST_F(LocksTest, WithoutAnyAdTheWaitFillsInTenthsAndUnlocksAtTenSeconds) {
    for (bool withAds : {true, false}) {
        SCOPED_TRACE(withAds ? "ad part never ready" : "no ad part in the scene");
        Fresh();
        Build(withAds);

        TapMarker(0);
        EXPECT_TRUE(dialog->IsActiveSelf());
        EXPECT_FALSE(Waiting());
        yes->Press();
        EXPECT_TRUE(Waiting());
        EXPECT_FALSE(yes->IsInteractable());
        EXPECT_TRUE(no->IsInteractable()) << "it gives the wait up";

        std::vector<float> bar;
        double unlockedAt = -1;
        const double start = Time::GameTime();
        float last = fill->FillAmount();
        for (int frames = 0; Time::GameTime() - start < 11; ++frames) {
            ASSERT_FALSE(StalledAfter(frames, 11));
            Step();
            if (fill->FillAmount() != last)
                bar.push_back(last = fill->FillAmount());
            if (unlockedAt < 0 && Stored("Lock0Group0number_doll0") == 1)
                unlockedAt = Time::GameTime() - start;
        }
        const std::vector<float> tenths = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.0f};
        ASSERT_EQ(bar.size(), tenths.size());
        for (size_t i = 0; i < bar.size(); ++i)
            EXPECT_NEAR(bar[i], tenths[i], 0.005f) << "poll " << i + 1;
        EXPECT_NEAR(unlockedAt, 10.0, 1.5 * FRAME);
        EXPECT_FALSE(dialog->IsActiveSelf());
        EXPECT_FALSE(Waiting());
        EXPECT_TRUE(yes->interactable && no->interactable) << "buttons on again for the next opening";
        EXPECT_TRUE(Leaving(0));
        EXPECT_FALSE(MarkerButtonOn(0));
        EXPECT_FALSE(Leaving(1));
    }
}

TEST_F(LocksTest, MarkerHidesTwoSecondsAfterTheUnlockIfTheItemThenUnderItIsUnlocked) {
    struct Case {
        const char* name;
        int groupAfterOneSecond;
        int otherGroupValue; // stored under the other group's key at that position; 0 for none
        bool hidden;
    };
    const Case cases[] = {
        {"same group", 0, 0, true},
        {"switched to a group whose item there is locked", 1, 0, false},
        {"switched to a group whose item there is unlocked", 1, 1, true},
        // The panel counts any non-zero value as unlocked; the delayed hide wants exactly 1.
        {"switched to a group whose item there holds 2", 1, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Build();
        if (c.otherGroupValue)
            PrefsStore::SetInt("Lock0Group1number_doll0", c.otherGroupValue);
        TapMarker(0);
        locking->UnLockObject();
        Frames(1);
        locking->index_group = c.groupAfterOneSecond;
        Frames(0.9f);
        EXPECT_TRUE(markers[0]->IsActiveSelf()) << "still fading at 1.9 s";
        Frames(0.2f);
        EXPECT_EQ(!markers[0]->IsActiveSelf(), c.hidden);
    }
}

TEST_F(LocksTest, ReadyAdIsShownAtTheFirstPollThatFindsItAndOnlyItsRewardUnlocks) {
    struct Case {
        const char* name;
        double readyAfter; // seconds after the scene starts; the accept tap comes at 0.5 s
        int shownAtPoll;
        bool rewarded; // false: the player closes the ad early
    };
    const Case cases[] = {
        {"already loaded", 0.2, 1, true},
        {"ready at the sixth poll", 5.9, 6, true},
        {"closed before the reward", 0.2, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.readyAfter);
        Build();
        Frames(0.5f);
        TapMarker(1);
        yes->Press();
        const double start = Time::GameTime();
        double shownAt = -1;
        for (int frames = 0; Time::GameTime() - start < 12 && !AdOpen(); ++frames) {
            ASSERT_FALSE(StalledAfter(frames, 12));
            Step();
            if (shownAt < 0 && !dialog->IsActiveSelf()) {
                shownAt = Time::GameTime() - start;
                EXPECT_FALSE(Waiting());
                EXPECT_EQ(fill->FillAmount(), 0) << "the offer look is back before the ad";
            }
        }
        ASSERT_TRUE(AdOpen());
        EXPECT_NEAR(shownAt, c.shownAtPoll, 1.5 * FRAME);
        EXPECT_FALSE(ads->IsReadyToShow()) << "the ad on the screen is used up";
        EXPECT_EQ(Stored("Lock1Group0number_doll0"), 0);

        if (c.rewarded) {
            // The service reports the reward from its own thread; the controller gets it at
            // the next frame and hands the unlock to the frame after.
            service->service->WatchOpenAd();
            Step();
            EXPECT_EQ(Stored("Lock1Group0number_doll0"), 0) << "the unlock waits for the main thread";
        }
        Step();
        EXPECT_EQ(Stored("Lock1Group0number_doll0"), c.rewarded ? 1 : 0);
        service->service->CloseOpenAd();
        Step();
        ASSERT_FALSE(AdOpen());
        Frames(12); // no time-out unlock follows an ad that was shown
        EXPECT_EQ(Stored("Lock1Group0number_doll0"), c.rewarded ? 1 : 0);
        EXPECT_EQ(Leaving(1), c.rewarded);
        EXPECT_EQ(dialog->IsActiveSelf(), !c.rewarded) << "a video closed early brings the offer back";
    }
}

TEST_F(LocksTest, DeclineStoresNothingAndReopeningShowsTheOfferWithAnEmptyBar) {
    Build();
    TapMarker(0);
    no->Press();
    EXPECT_FALSE(dialog->IsActiveSelf());
    Frames(12);
    EXPECT_EQ(PrefsStore::Dump().size(), 0u);

    // Reopened from another marker while a wait runs: the offer look comes back at once.
    TapMarker(0);
    yes->Press();
    Frames(3);
    EXPECT_NEAR(fill->FillAmount(), 0.3f, 0.005f);
    TapMarker(1);
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(fill->FillAmount(), 0);
    EXPECT_TRUE(yes->IsInteractable());
    EXPECT_TRUE(no->IsInteractable());
}

TEST_F(LocksTest, AcceptingAgainReplacesTheRunningWaitSoAnAdClosedEarlyUnlocksNothing) {
    Fresh(5.4); // ready between the two waits' polls
    Build();
    TapMarker(0);
    yes->Press();
    Frames(3);
    TapMarker(1); // reopened through another marker while the first wait runs
    yes->Press();
    Frames(2.5f);
    EXPECT_TRUE(dialog->IsActiveSelf());
    Frames(1);
    ASSERT_FALSE(dialog->IsActiveSelf()) << "the ad is shown";
    ASSERT_TRUE(AdOpen());
    service->service->CloseOpenAd();
    Step();
    // The player leaves the ad before the reward. A second wait left running would time
    // out now and unlock the item anyway.
    Frames(15);
    EXPECT_EQ(PrefsStore::Dump().size(), 0u);
    EXPECT_FALSE(Leaving(0));
    EXPECT_FALSE(Leaving(1));
    EXPECT_EQ(reward->RunningRoutineCount(), 0u);
}

TEST_F(LocksTest, DefaultSettingsPutsAFadedMarkerBackToRest) {
    Build();
    TapMarker(0);
    locking->UnLockObject();
    Ref<SceneNode> icon = markers[0]->GetComponent<LockItemScript>()->icon;
    icon->SetLocalScale({0.2f, 0.2f, 1});
    icon->SetLocalRotation(140);

    ASSERT_TRUE(TypeInfo::Call(markers[0]->GetComponent<LockItemScript>(), "DefaultSettings").Ok());
    EXPECT_TRUE(MarkerButtonOn(0));
    EXPECT_EQ(icon->GetLocalScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(icon->GetLocalRotation(), 0);
}

TEST_F(LocksTest, InstanceFollowsTheCanvasAcrossScenesAndAStrayRewardIsAbsorbed) {
    EXPECT_FALSE(Locking::Instance()) << "no Canvas yet";
    Build();
    EXPECT_EQ(Locking::Instance(), locking);

    // A reward that lands after a scene change without a Canvas unlocks nothing and says so.
    world->ReplaceScenes(std::make_unique<Scene>("Other"));
    EXPECT_FALSE(Locking::Instance());
    LogCapture log;
    LoadingReward::RewardCallback()();
    Step();
    EXPECT_EQ(log.Warnings(),
              (std::vector<std::string>{
                  "LoadingReward: reward earned, but no Locking in the scene to unlock the item"}));

    // The next dress-up scene's Locking is found afresh; an unlock with no marker chosen
    // stores nothing.
    auto next = std::make_unique<Scene>("GameDressUp");
    auto* fresh = next->CreateNode("Canvas")->AddComponent<Locking>();
    world->ReplaceScenes(std::move(next));
    EXPECT_EQ(Locking::Instance().Get(), fresh);
    log.Clear();
    LoadingReward::RewardCallback()();
    Step();
    EXPECT_EQ(log.Warnings(),
              (std::vector<std::string>{"Locking: no lock marker to unlock; nothing stored"}));
    EXPECT_EQ(PrefsStore::Dump().size(), 0u);
}

} // namespace
