/*
 * Tests star effects that reveal their stars on a timer, the controller that swaps star and
 * background effects as choices change, and the frame counter. Effects are built as detached
 * templates and copied into a world, where the tests find the live ones by their shared tag. The
 * current star effect is reached through the static starFxController::myStarFxController. Removed
 * effects stay findable until the frame ends, so the tests step the world before they list what is
 * left.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/App.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "scenes/FpsCounter.h"
#include "scenes/ScenesClasses.h"
#include "scenes/starFxController.h"
#include "scenes/vfxController.h"

using namespace eng;
using ::testing::HasSubstr;

namespace {

constexpr float FRAME = 1 / 60.f;

class EffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterEngineClasses();
        RegisterScenesClasses();
        Time::UseManualClock(true);
        Time::Reset();
    }
    void TearDown() override {
        Input::EndFrame();
        Time::UseManualClock(false);
    }

    // A star effect as content makes one: tagged root, three hidden stars, a controller.
    static std::unique_ptr<SceneNode> StarTemplate(const std::string& name, float delay = 0.5f) {
        // Belongs to no world, so stepping a world doesn't run it; the caller must keep it alive
        // as long as copies are made from it.
        auto root = std::make_unique<SceneNode>(name);
        root->SetTag(vfxController::EFFECTS_TAG);
        auto* stars = root->AddComponent<starFxController>();
        stars->delay = delay;
        for (int i = 0; i < 3; ++i)
            stars->starFX.emplace_back(root->CreateChild("Star" + std::to_string(i + 1)));
        return root;
    }
    static std::unique_ptr<SceneNode> BgTemplate(const std::string& name) {
        auto root = std::make_unique<SceneNode>(name);
        root->SetTag(vfxController::EFFECTS_TAG);
        return root;
    }

    static std::vector<std::string> Shown(const starFxController& c) {
        std::vector<std::string> out;
        for (auto& s : c.starFX)
            if (s && s->IsActiveSelf())
                out.push_back(s->GetName());
        return out;
    }
    std::vector<std::string> Tagged() {
        std::vector<std::string> out;
        for (auto* n : world.FindAllWithTag(vfxController::EFFECTS_TAG))
            out.push_back(n->GetName());
        return out;
    }

    World world;
};

TEST_F(EffectsTest, StarsAppearOneIntervalApartAndTheSequenceEndsOneIntervalAfterTheLast) {
    struct Case {
        int ea;
        std::vector<float> reveals; // seconds
        // One delay after the last reveal: with a delay of 0.5, reveals at 0.5 and 1.0 put the end
        // at 1.5.
        float end;
    } cases[] = {
        {3, {0.5f, 1.0f, 1.5f}, 2.0f},
        {0, {}, 0.5f}, // nothing shown, over after one interval
        {2, {0.5f, 1.0f}, 1.5f},
        {5, {0.5f, 1.0f, 1.5f}, 2.0f}, // more than there are: ends after the last one
    };
    for (auto& c : cases) {
        SCOPED_TRACE("ea " + std::to_string(c.ea));
        World w;
        // Back to zero for each case, since the expected times are absolute.
        Time::Reset();
        auto tmpl = StarTemplate("Fx");
        auto* stars = w.Instantiate(*tmpl)->GetComponent<starFxController>();
        stars->ea = c.ea;
        std::vector<float> reveals;
        float end = -1;
        size_t shown = 0;
        // Three seconds is well past the longest case of 2.0; if the end never comes, end stays -1
        // and fails the check below.
        for (int i = 0; i < 60 * 3 && end < 0; ++i) {
            w.Step(FRAME);
            // Two stars shown in the same frame would be noted as one reveal, and the count below
            // would then fail.
            if (Shown(*stars).size() > shown)
                reveals.push_back(Time::time()), shown = Shown(*stars).size();
            if (stars->isEnd)
                end = Time::time();
        }
        // An assert, because the loop below indexes both lists by the same i.
        ASSERT_EQ(reveals.size(), c.reveals.size());
        for (size_t i = 0; i < reveals.size(); ++i)
            EXPECT_NEAR(reveals[i], c.reveals[i], 2 * FRAME) << "star " << i;
        EXPECT_NEAR(end, c.end, 2 * FRAME);
        EXPECT_EQ(stars->currentEa, 0);
        EXPECT_EQ(Shown(*stars).size(), c.reveals.size()) << "the stars stay shown";
    }
}

TEST_F(EffectsTest, TheDownArrowKeyStartsTheStarsAgain) {
    auto tmpl = StarTemplate("Fx");
    auto* stars = world.Instantiate(*tmpl)->GetComponent<starFxController>();
    // 2.5 seconds, past the end of the sequence at 2.0.
    for (int i = 0; i < 150; ++i)
        world.Step(FRAME);
    ASSERT_EQ(Shown(*stars).size(), 3u);
    Input::KeyPress(KeyCode::DownArrow);
    world.Step(FRAME);
    // World::Step doesn't clear the input, so the press would otherwise still be there in a later
    // frame.
    Input::EndFrame();
    EXPECT_TRUE(Shown(*stars).empty());
    EXPECT_FALSE(stars->isEnd);
    // Exactly equal: the restart frame itself has taken nothing off the new delay.
    EXPECT_EQ(stars->currentDelay, stars->delay);
}

class VfxTest : public EffectsTest {
  protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // The digits are the family and the place in its list: Star10 is templates[2], the first
        // entry of starFx02Prefabs.
        for (int f = 0; f < 2; ++f)
            for (int e = 0; e < 2; ++e)
                templates.push_back(StarTemplate("Star" + std::to_string(f) + std::to_string(e)));
        templates.push_back(BgTemplate("Rays"));
        templates.push_back(BgTemplate("Glow"));
        vfx = world.ActiveScene().CreateNode("Effects")->AddComponent<vfxController>();
        vfx->starFx01Prefabs = {templates[0].get(), templates[1].get()};
        vfx->starFx02Prefabs = {templates[2].get(), templates[3].get()};
        // Entry 0 is empty on purpose and stands for no background, so choice 1 is Rays and 2 is
        // Glow.
        vfx->bgFxPrefabs = {nullptr, templates[4].get(), templates[5].get()};
        // Lets the controller start before a test makes its first choice.
        world.Step(FRAME);
    }
    // Owns the templates; the controller's lists only hold plain pointers into it.
    std::vector<std::unique_ptr<SceneNode>> templates;
    vfxController* vfx = nullptr;
};

TEST_F(VfxTest, NothingPlaysAtTheStartThenEachChoiceReplaysBothEffects) {
    EXPECT_TRUE(Tagged().empty());
    EXPECT_EQ(vfx->currentLevel, 3);
    EXPECT_EQ(vfx->currentBgFx, 1);

    vfx->ChangedStarImage(1);
    EXPECT_THAT(Tagged(), ::testing::UnorderedElementsAre("Rays", "Star10"));
    world.Step(FRAME);
    vfx->ChangedStarFX(1);
    // Rays and Star10: a change of star effect replaces the background too, even when its choice
    // stays the same.
    EXPECT_EQ(vfx->DesStarFxObjs.size(), 2u) << "the effects found for removal";
    world.Step(FRAME); // removals take effect at the end of the frame
    EXPECT_THAT(Tagged(), ::testing::UnorderedElementsAre("Rays", "Star11"));

    vfx->ChangedLevel(2);
    world.Step(FRAME);
    // Fetched anew after the change, because each choice replaces the effect and its controller
    // with it.
    auto* stars = starFxController::myStarFxController.Get();
    ASSERT_TRUE(stars);
    EXPECT_EQ(stars->Node()->GetName(), "Star11");
    EXPECT_EQ(stars->ea, 2) << "the new effect's own controller gets the count";
    // Two seconds cover both reveals, at 0.5 and 1.0, and the end at 1.5.
    for (int i = 0; i < 120; ++i)
        world.Step(FRAME);
    EXPECT_EQ(Shown(*stars).size(), 2u);
    EXPECT_TRUE(stars->isEnd);
}

TEST_F(VfxTest, BackgroundZeroIsNoneAndAnUnknownFamilyOnlyClearsAndAddsTheBackground) {
    vfx->ChangedStarImage(0);
    world.Step(FRAME);
    vfx->ChangedBgFx(0);
    world.Step(FRAME);
    EXPECT_THAT(Tagged(), ::testing::ElementsAre("Star00")) << "the star effect again, no background";

    vfx->ChangedLevel(1);
    world.Step(FRAME);
    auto* before = starFxController::myStarFxController.Get();
    ASSERT_TRUE(before);
    vfx->ChangedBgFx(2);
    world.Step(FRAME);
    // The background change replaced the star effect as well, so the pointer from before it must
    // not be used.
    before = starFxController::myStarFxController.Get();
    ASSERT_TRUE(before);
    // A marker that no choice in this test would set, so any write by the next call shows.
    before->ea = 9;
    vfx->ChangedStarImage(7);
    // Read before the next Step, since this controller is destroyed at the end of that frame.
    EXPECT_EQ(before->ea, 9) << "no star count is set";
    world.Step(FRAME);
    EXPECT_THAT(Tagged(), ::testing::ElementsAre("Glow"));
}

TEST_F(VfxTest, AnEffectPastItsListIsSkippedWithAWarning) {
    LogCapture log;
    // Written straight to the field, so nothing is built until the call below, which then meets
    // both bad choices at once.
    vfx->currentBgFx = 7;
    vfx->ChangedStarFX(5);
    world.Step(FRAME);
    EXPECT_TRUE(Tagged().empty());
    ASSERT_EQ(log.Warnings().size(), 2u);
    // The background is handled first, and the 3 counts the empty entry as well.
    EXPECT_THAT(log.Warnings()[0], HasSubstr("no background effect 7 (3 in the list)"));
    EXPECT_THAT(log.Warnings()[1], HasSubstr("no star effect 5 (2 in the list)"));
}

TEST_F(EffectsTest, TheFrameCounterFirstShowsAfterOneSecondCountingEveryFrame) {
    SceneNode* n = world.ActiveScene().CreateNode("Fps");
    auto* label = n->AddComponent<Text>();
    // Empty, so that the loop below can tell when the counter first writes.
    label->text = "";
    n->AddComponent<FpsCounter>()->text = label;
    int frames = 0;
    while (label->text.empty() && frames < 200) {
        world.Step(FRAME);
        ++frames;
    }
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0f, 1.5f * FRAME);
    EXPECT_EQ(label->text, "fps: " + std::to_string(frames));
    // Half as many frames a second, each twice as long: the next second shows 30.
    for (int i = 0; i < 31; ++i)
        world.Step(2 * FRAME);
    EXPECT_THAT(label->text, ::testing::AnyOf("fps: 30", "fps: 31"));
}

} // namespace
