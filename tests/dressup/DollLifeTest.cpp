// DollLife moves a doll by her pose rig about her feet and gives way to another hand (her hop)
// without leaving her off her place; a toy's tap turns only the nearer doll in reach.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dressup/DollLife.h"
#include "dressup/DressupClasses.h"
#include "platform/app/App.h"
#include "platform/core/SceneNode.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "scenes/TapBounce.h"

using namespace eng;

namespace {

constexpr float FRAME = 1 / 60.f;

class DollLifeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterEngineClasses();
        RegisterDressupClasses();
        Time::UseManualClock(true);
        Time::Reset();
    }
    void TearDown() override { Time::UseManualClock(false); }

    // A doll standing at `at` with her rig (no Animator: the test poses the rig by hand).
    DollLife* MakeDoll(const char* name, Vec3 at) {
        SceneNode* doll = world.ActiveScene().CreateNode(name);
        doll->SetActive(false);
        doll->SetPosition(at);
        auto* life = doll->AddComponent<DollLife>();
        life->pose = doll->CreateChild("Pose");
        doll->SetActive(true);
        return life;
    }
    static Vec3 FeetOf(const DollLife& life) { return life.Node()->TransformPoint(life.feet); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(FRAME);
    }

    World world;
};

TEST_F(DollLifeTest, APoseTurnsHerAboutHerFeetAndTheRestPoseStandsHerBackExactly) {
    DollLife* life = MakeDoll("Doll", {-5.2f, -1.62f, 0});
    SceneNode* doll = life->Node();
    SceneNode* rig = life->pose.Get();
    const Vec3 rest = doll->GetPosition(), feet = FeetOf(*life);
    Frames(2);
    EXPECT_FALSE(life->IsPosed()) << "at rest nothing is written";
    EXPECT_EQ(doll->GetPosition(), rest);

    rig->SetLocalRotation(4);
    rig->SetLocalScale({0.97f, 1.02f, 1});
    Frames(1);
    EXPECT_TRUE(life->IsPosed());
    EXPECT_EQ(doll->GetLocalRotation(), 4);
    EXPECT_NEAR(FeetOf(*life).x, feet.x, 1e-4);
    EXPECT_NEAR(FeetOf(*life).y, feet.y, 1e-4);
    EXPECT_NE(doll->GetPosition(), rest) << "the body turned, so her middle moved";

    rig->SetLocalRotation(0);
    rig->SetLocalScale({1, 1, 1});
    Frames(1);
    EXPECT_FALSE(life->IsPosed());
    EXPECT_EQ(doll->GetPosition(), rest);
    EXPECT_EQ(doll->GetLocalRotation(), 0);
    EXPECT_EQ(doll->GetLocalScale(), (Vec3{1, 1, 1}));
}

// Her hop sets her position itself: mid-pose she lets it, and once the hop lands her where it
// found her (Settle first, as the screen does) she stands exactly where she stood.
TEST_F(DollLifeTest, AnotherHandMovingHerTakesOverAndSettleLeavesNoDrift) {
    struct Case {
        const char* what;
        bool settleFirst;
    };
    for (const Case& c : {Case{"moved mid-pose", false}, Case{"settled, then hopped", true}}) {
        SCOPED_TRACE(c.what);
        DollLife* life = MakeDoll("Doll", {3.8f, -1.62f, 0});
        SceneNode* doll = life->Node();
        const Vec3 rest = doll->GetPosition();
        life->pose->SetLocalRotation(-3);
        Frames(1);
        ASSERT_TRUE(life->IsPosed());
        if (c.settleFirst) {
            life->Settle();
            EXPECT_EQ(doll->GetPosition(), rest) << "settled where she stands";
            EXPECT_EQ(life->pose->GetLocalRotation(), 0) << "and the rig with her";
        }
        // The hop: from where she stands now, up, and back down to it.
        const Vec3 hopFrom = doll->GetPosition();
        doll->SetPosition(hopFrom + Vec3{0, 0.4f, 0});
        Frames(1);
        EXPECT_FALSE(life->IsPosed());
        EXPECT_EQ(doll->GetPosition(), (hopFrom + Vec3{0, 0.4f, 0})) << "the hop's position stands";
        EXPECT_EQ(doll->GetLocalRotation(), 0);
        doll->SetPosition(hopFrom);
        life->pose->SetLocalRotation(0);
        Frames(2);
        if (c.settleFirst) {
            EXPECT_EQ(doll->GetPosition(), rest) << "no drift";
        }
        EXPECT_EQ(doll->GetPosition(), hopFrom);
        world.DestroyImmediate(doll);
    }
}

// A toy tells of its tap: the nearer doll within reach turns to its side, the other does not,
// and a toy far from both turns nobody; a doll switched off hears nothing.
TEST_F(DollLifeTest, AToyTapTurnsOnlyTheNearerDollInReach) {
    DollLife* left = MakeDoll("Left", {-5, -1.6f, 0});
    DollLife* right = MakeDoll("Right", {4, -1.6f, 0});
    SceneNode* toy = world.ActiveScene().CreateNode("Toy");
    auto* bounce = toy->AddComponent<TapBounce>();
    struct Case {
        float toyX;
        int leftLooks, leftSide, rightLooks, rightSide;
    };
    const std::vector<Case> cases = {
        {-8, 1, -1, 0, 0}, // left of the first doll
        {-2, 2, 1, 0, 0},  // between, nearer the first: she turns right
        {2, 2, 1, 1, -1},  // nearer the second, on her left
        {30, 2, 1, 1, -1}, // out of reach of both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toyX);
        toy->SetPosition({c.toyX, -3, 0});
        bounce->OnMouseDown();
        EXPECT_EQ(left->Looks(), c.leftLooks);
        EXPECT_EQ(left->LookedSide(), c.leftSide);
        EXPECT_EQ(right->Looks(), c.rightLooks);
        EXPECT_EQ(right->LookedSide(), c.rightSide);
    }
    left->SetEnabled(false);
    toy->SetPosition({-1, -3, 0}); // nearer the first
    bounce->OnMouseDown();
    EXPECT_EQ(left->Looks(), 2) << "switched off";
    EXPECT_EQ(right->Looks(), 2) << "the nearer of those that hear";
}

} // namespace
