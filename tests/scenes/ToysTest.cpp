/*
 * Tests the toys of the scenes by tapping world points and stepping frames. TapDispatcher finds
 * the node at a point, the toy on it reacts, and later steps carry its movement or animation on.
 * The fixture owns the World and the dispatcher; the tap tests build their nodes, attach the
 * dispatcher and run at least one frame before the first tap. The walker and microphone helpers
 * wire a toy while its node is inactive, since a toy that starts without its parts logs errors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/app/App.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/TapDispatcher.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/TextMesh.h"
#include "scenes/Bg5Walkers.h"
#include "scenes/GirlBoyBg6.h"
#include "scenes/Microphone_touch.h"
#include "scenes/ScenesClasses.h"
#include "scenes/TapBounce.h"
#include "scenes/Touch_balloons.h"

using namespace eng;
using ::testing::HasSubstr;

namespace {

constexpr float FRAME = 1 / 60.f;

class ToysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterEngineClasses();
        RegisterScenesClasses();
        Time::UseManualClock(true);
        Time::Reset();
        // A fixed seed repeats the same random notes and colours on each run, so a test that waits
        // for a rare pick gives a steady result.
        Random::Seed(7);
        taps.screenToWorld = [](Vec3 s) { return s; }; // screen points are world points here
    }
    void TearDown() override {
        // Detached while both the dispatcher and the World still exist.
        taps.Detach();
        Time::UseManualClock(false);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(FRAME);
    }
    // The position is local, so it equals the world position only under a parent at the origin, as
    // the parents in these tests are.
    SceneNode* Node(const std::string& name, Vec3 at = {}, SceneNode* parent = nullptr) {
        SceneNode* n = parent ? parent->CreateChild(name) : world.ActiveScene().CreateNode(name);
        n->SetLocalPosition(at);
        return n;
    }
    static void Box(SceneNode* n, Vec2 size = {2, 2}) { n->AddComponent<BoxCollider2D>()->size = size; }

    World world;
    TapDispatcher taps;
};

// ------------------------------------------------------------------ walker

struct WalkerRig {
    // These pointers are borrowed: the World given to MakeWalker owns the objects, so the rig is
    // good only while their nodes live.
    Bg5Walkers* walker;
    Animator* anim;
    SceneNode* person;
};

WalkerRig MakeWalker(World& world) {
    SceneNode* root = world.ActiveScene().CreateNode("Walker");
    // Kept inactive until the fields are set, so the walker finds its animator and person when it
    // starts.
    root->SetActive(false);
    auto* anim = root->AddComponent<Animator>(); // no controller: it keeps the values it is given
    SceneNode* person = root->CreateChild("Person");
    person->AddComponent<BoxCollider2D>();
    auto* walker = person->AddComponent<Bg5Walkers>();
    walker->anim = anim;
    walker->person = person;
    root->SetActive(true);
    return {walker, anim, person};
}

TEST_F(ToysTest, TheWalkerCrossesInTenSecondsAndTurnsAtEachEnd) {
    WalkerRig w = MakeWalker(world);
    std::vector<float> turns; // game time of each change of direction
    float lastDir = w.walker->Direction();
    float lowest = 1, highest = 0;
    // Twenty-one seconds hold the turns near 10 s and 20 s and end well before a third one near 30
    // s.
    for (int i = 0; i < 60 * 21; ++i) {
        world.Step(FRAME);
        float posX = w.anim->GetFloat("PosX");
        lowest = std::min(lowest, posX), highest = std::max(highest, posX);
        EXPECT_EQ(posX, w.walker->Position());
        if (w.walker->Direction() != lastDir) {
            turns.push_back(Time::time());
            lastDir = w.walker->Direction();
            // The figure faces the way it walks.
            EXPECT_EQ(w.person->GetLocalScale().x, lastDir);
        }
    }
    ASSERT_EQ(turns.size(), 2u);
    // The walker turns on the frame after it reached an end.
    EXPECT_NEAR(turns[0], 10.0f, 3 * FRAME);
    // The margin is wider than for the first turn, because the lateness at the first end carries
    // over to the second.
    EXPECT_NEAR(turns[1], 20.0f, 5 * FRAME);
    // Compared exactly: the animator gets both end values themselves and nothing beyond them.
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 1.0f);
}

TEST_F(ToysTest, UnevenFramesAtAnEndTurnTheWalkerOnce) {
    WalkerRig w = MakeWalker(world);
    // The walker covers a tenth of its way each second, so a 0.1 s frame moves it 0.01 and about
    // 100 frames reach the end.
    for (int f = 0; w.walker->Position() < 1; ++f) {
        ASSERT_LT(f, 1000) << "the walker did not reach its end in 100 s";
        world.Step(0.1f); // a long frame overshoots the end by up to 0.01
    }
    int flips = 0;
    float dir = w.walker->Direction();
    // Then short frames: the overshoot takes several of them to walk back.
    for (int i = 0; i < 200; ++i) {
        // A frame of 0.001 s moves the walker 0.0001, so an overshoot of 0.01 takes about 100
        // frames to undo. A walker that turned whenever it stood past the end would flip back and
        // forth all that time.
        world.Step(0.001f);
        if (w.walker->Direction() != dir)
            ++flips, dir = w.walker->Direction();
    }
    EXPECT_EQ(flips, 1);
    EXPECT_EQ(dir, -1);
    EXPECT_LT(w.walker->Position(), 1);
}

TEST_F(ToysTest, ATapTurnsTheWalkerBack) {
    WalkerRig w = MakeWalker(world);
    taps.Attach(world);
    Frames(60 * 3);
    float before = w.walker->Position();
    EXPECT_EQ(taps.TapAt({w.person->GetPosition().x, w.person->GetPosition().y}), w.person);
    EXPECT_EQ(w.walker->Direction(), -1);
    EXPECT_EQ(w.person->GetLocalScale().x, -1);
    Frames(60);
    // Three seconds bring it to about 0.3 and one second back to about 0.2, so the tap reverses it
    // where it stands and does not restart the crossing.
    EXPECT_NEAR(w.walker->Position(), before - 0.1f, 0.01f);
}

// ------------------------------------------------------------------ boy and girl

TEST_F(ToysTest, TheGirlSaysNoToTheFirstTenTapsAndAHeartFromTheEleventh) {
    SceneNode* kids = Node("BoyAndGirl");
    Box(kids);
    auto* toy = kids->AddComponent<GirlBoyBg6>();
    auto* boy = Node("BoyText", {}, kids)->AddComponent<TextMesh>();
    auto* girl = Node("GirlText", {}, kids)->AddComponent<TextMesh>();
    toy->boytext = boy;
    toy->girltext = girl;
    taps.Attach(world);
    Frames(1);
    EXPECT_EQ(girl->text, "");
    struct Case {
        int tap;
        std::string girl;
    } cases[] = {{1, GirlBoyBg6::SHY}, {10, GirlBoyBg6::SHY}, {11, "\u2665"}, {12, "\u2665"}};
    // The tally runs on through the cases, which add 1, 9, 1 and 1 taps, so the tenth and eleventh
    // fall on either side of the change.
    int done = 0;
    for (auto& c : cases) {
        while (done < c.tap)
            taps.TapAt({0, 0}), ++done;
        EXPECT_EQ(toy->Count(), c.tap);
        EXPECT_EQ(boy->text, "\u2665") << "tap " << c.tap;
        EXPECT_EQ(girl->text, c.girl) << "tap " << c.tap;
    }
}

// ------------------------------------------------------------------ microphone

struct MicRig {
    Microphone_touch* mic;
    Animator* anim;
    TextMesh* note;
};

MicRig MakeMic(World& world, std::vector<Color> colours, const std::string& controller) {
    SceneNode* n = world.ActiveScene().CreateNode("Microphone");
    n->SetActive(false);
    n->AddComponent<BoxCollider2D>();
    auto* anim = n->AddComponent<Animator>();
    anim->controller = controller;
    // Starts switched off, so a test can see that it was the tap that enabled it.
    anim->SetEnabled(false);
    auto* note = n->CreateChild("Note")->AddComponent<TextMesh>();
    auto* mic = n->AddComponent<Microphone_touch>();
    mic->anim = anim;
    mic->text = note;
    mic->color = std::move(colours);
    n->SetActive(true);
    return {mic, anim, note};
}

TEST_F(ToysTest, AMicrophoneWithoutColoursKeepsItsColourAndStillChangesItsNote) {
    MicRig m = MakeMic(world, {}, "");
    Color before{0.2f, 0.4f, 0.6f, 1};
    m.note->color = before;
    taps.Attach(world);
    Frames(1);
    std::set<std::string> notes;
    // If one note in four is the single one, forty picks would all miss it about once in 100,000
    // runs (0.75 to the 40th power), so both notes are as good as certain to turn up.
    for (int i = 0; i < 40; ++i) {
        taps.TapAt({0, 0});
        notes.insert(m.note->text);
    }
    EXPECT_EQ(m.note->color, before);
    EXPECT_EQ(notes, (std::set<std::string>{"\u266A", "\u266B"})) << "one note in four is the single one";
    EXPECT_TRUE(m.anim->IsEnabled());
}

TEST_F(ToysTest, ATapPicksAColourFromTheListAndTheShippedAnimationSwitchesItselfOff) {
    std::vector<Color> colours = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    MicRig m = MakeMic(world, colours, "anim/microphone_notes.json");
    taps.Attach(world);
    Frames(1);
    EXPECT_FALSE(m.anim->IsEnabled()) << "at rest until a tap";
    taps.TapAt({0, 0});
    EXPECT_TRUE(m.anim->IsEnabled());
    // The pick is random, so any colour of the list is accepted.
    EXPECT_NE(std::find(colours.begin(), colours.end(), m.note->color), colours.end());
    Frames(60); // one second into the 1.6 s song
    EXPECT_TRUE(m.anim->IsEnabled());
    // Brings the total to 105 frames, 1.75 s, just past the end of the song.
    Frames(45);
    EXPECT_FALSE(m.anim->IsEnabled()) << "the animation's last event calls AnimDisable";
    // A new tap plays it again from the start.
    taps.TapAt({0, 0});
    Frames(2);
    EXPECT_TRUE(m.anim->IsEnabled());
    // Resuming instead of restarting would leave the state near its end, not in its first moments.
    EXPECT_LT(m.anim->StateTime(), 0.1f);
}

// ------------------------------------------------------------------ balloons

TEST_F(ToysTest, ATappedBalloonFliesAwayAsACopyThatCannotBeTappedAndStaysUp) {
    SceneNode* parent = Node("Candyland");
    SceneNode* balloon = Node("Balloon", {3, 1, 0}, parent);
    balloon->AddComponent<SpriteRenderer>();
    Box(balloon);
    auto* toy = balloon->AddComponent<Touch_balloons>();
    // Ten units at 4 a second make a flight of 2.5 s.
    toy->height = 10;
    toy->spdInSec = 4;
    taps.Attach(world);
    Frames(1);

    taps.TapAt({3, 1});
    world.Step(FRAME); // the tapped behaviour goes at the end of the frame
    EXPECT_FALSE(balloon->IsActiveSelf());
    EXPECT_EQ(balloon->GetComponent<Touch_balloons>(), nullptr);
    ASSERT_EQ(parent->ChildCount(), 2u);
    // The hidden original stays under the parent as child 0, so the copy is child 1.
    SceneNode* copy = parent->GetChild(1);
    auto* flying = copy->GetComponent<Touch_balloons>();
    ASSERT_TRUE(flying);
    EXPECT_TRUE(flying->IsFlying());
    EXPECT_EQ(flying->Target(), Vec3(3, 11, 0));
    EXPECT_FALSE(copy->GetComponent<BoxCollider2D>()->IsEnabled());

    Frames(60);
    // The start height of 1, 4 units for these 60 frames, and 4 * FRAME for the single step taken
    // right after the tap.
    EXPECT_NEAR(copy->GetPosition().y, 1 + 4 + 4 * FRAME, 0.01f);
    // A second tap where the flying balloon is: nothing answers.
    EXPECT_EQ(taps.TapAt({copy->GetPosition().x, copy->GetPosition().y}), nullptr);
    // Only about 1.5 s of the flight is left, so four seconds run well past the arrival; the exact
    // comparison then shows that it stops on the target without overshooting.
    Frames(60 * 4);
    EXPECT_EQ(copy->GetPosition(), Vec3(3, 11, 0));
    Frames(60);
    EXPECT_EQ(copy->GetPosition(), Vec3(3, 11, 0)) << "parked at the top for good";
    EXPECT_EQ(parent->ChildCount(), 2u);
}

// ------------------------------------------------------------------ the bedroom's teddy and ball

TEST_F(ToysTest, ATappedTeddyHopsAndLandsWhereItWas) {
    SceneNode* teddy = Node("Teddy", {-4, 2, 0});
    Box(teddy);
    auto* hop = teddy->AddComponent<TapBounce>();
    taps.Attach(world);
    Frames(1);
    taps.TapAt({-4, 2});
    EXPECT_TRUE(hop->IsBouncing());
    float top = 2;
    // Capped at one second, so a hop that does not end fails the check below instead of hanging
    // the test.
    for (int i = 0; i < 60 && hop->IsBouncing(); ++i) {
        world.Step(FRAME);
        top = std::max(top, teddy->GetLocalPosition().y);
    }
    EXPECT_FALSE(hop->IsBouncing());
    // The height is sampled once a frame and can miss the very peak, hence the small margin.
    EXPECT_NEAR(top, 2 + hop->height, 0.02f);
    // Compared exactly, as any remainder would add up over many hops and move the teddy from its
    // place.
    EXPECT_EQ(teddy->GetLocalPosition(), Vec3(-4, 2, 0));
    EXPECT_EQ(teddy->GetLocalScale(), Vec3(1, 1, 1));
}

// ------------------------------------------------------------------ set-up mistakes

TEST_F(ToysTest, AToyWithoutItsColliderOrAnimatorIsReportedWithItsPath) {
    LogCapture log;
    SceneNode* bg = Node("Garden");
    SceneNode* walker = Node("Walker", {}, bg);
    walker->AddComponent<Bg5Walkers>();
    SceneNode* mic = Node("Microphone", {}, bg);
    mic->AddComponent<Microphone_touch>();
    // Three frames still give six messages, so a missing part is reported once and not on each
    // frame.
    Frames(3);
    auto errors = log.Errors();
    // Three messages for each of the two toys; stopping here on another count keeps the indexes
    // below in range.
    ASSERT_EQ(errors.size(), 6u) << ::testing::PrintToString(errors);
    EXPECT_THAT(errors[0], HasSubstr("Bg5Walkers on Garden/Walker: a 2D collider"));
    EXPECT_THAT(errors[1], HasSubstr("Bg5Walkers on Garden/Walker: the animator (anim)"));
    EXPECT_THAT(errors[3], HasSubstr("Microphone_touch on Garden/Microphone: a 2D collider"));
    EXPECT_THAT(errors[4], HasSubstr("Microphone_touch on Garden/Microphone: the notes' animator"));
}

} // namespace
