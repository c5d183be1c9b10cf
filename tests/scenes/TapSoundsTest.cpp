/*
 * Checks that a button click starts the pop sound, that the sparkle plays on request, and that
 * both obey the stored switch. The fixture builds one node with two child sources and a separate
 * button, and the tests click the button and look at the sources. The world is a fixture member
 * and outlives TearDown, so the sound node is destroyed there before the audio system shuts down.
 */
#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEventData.h"
#include "scenes/AudioS.h"
#include "scenes/ScenesClasses.h"
#include "scenes/TapSounds.h"

using namespace eng;

namespace {

class TapSoundsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterEngineClasses();
        RegisterScenesClasses();
        PrefsStore::OpenInMemory();
        Time::UseManualClock(true);
        Time::Reset();
        SceneNode* sfx = world.ActiveScene().CreateNode("Sfx");
        // Inactive while it is built, so both source pointers are set before TapSounds wakes.
        sfx->SetActive(false);
        sounds = sfx->AddComponent<TapSounds>();
        sounds->pop = Source(sfx, "SfxPop", "audio/pop.wav");
        sounds->sparkle = Source(sfx, "SfxSparkle", "audio/sparkle.wav");
        sfx->SetActive(true);
        button = world.ActiveScene().CreateNode("Btn")->AddComponent<Button>();
        // Counts delivered clicks apart from the sound, so a test can tell a refused click from a
        // missing pop.
        button->onClick.AddListener([this] { ++clicks; });
        world.Step(1 / 60.f);
    }
    void TearDown() override {
        // The node may be gone already: the last test destroys it itself.
        if (SceneNode* sfx = world.Find("Sfx"))
            world.DestroyImmediate(sfx);
        AudioSystem::Shutdown();
        PrefsStore::Close();
        Time::UseManualClock(false);
    }
    static AudioSource* Source(SceneNode* parent, const std::string& name, const std::string& clip) {
        SceneNode* n = parent->CreateChild(name);
        auto* s = n->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = false;
        s->playOnAwake = false;
        n->AddComponent<AudioS>();
        return s;
    }
    void Click() {
        // Goes straight to the button's click handler, with no pointer position or hit test
        // involved.
        PointerEventData data(nullptr);
        button->OnPointerClick(data);
    }

    World world;
    TapSounds* sounds = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(TapSoundsTest, APlayersClickOnAnyButtonPopsAndTheSparkleIsForRewards) {
    EXPECT_FALSE(sounds->pop->isPlaying());
    Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(sounds->pop->isPlaying());
    EXPECT_FALSE(sounds->sparkle->isPlaying());
    TapSounds::Sparkle();
    EXPECT_TRUE(sounds->sparkle->isPlaying());

    // A switched-off button gives no click and no pop.
    sounds->pop->Stop();
    button->SetInteractable(false);
    Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(sounds->pop->isPlaying());
}

TEST_F(TapSoundsTest, TheSoundsFollowTheMusicSwitch) {
    PrefsStore::SetInt("muz", 0);
    // The new switch value reaches the source volumes in this frame, before the click. Switching
    // off mutes through the volume and does not keep a source from playing.
    world.Step(1 / 60.f);
    Click();
    EXPECT_TRUE(sounds->pop->isPlaying()) << "silent, still playing";
    EXPECT_EQ(sounds->pop->volume, 0);
    EXPECT_EQ(sounds->sparkle->volume, 0);
    PrefsStore::SetInt("muz", 1);
    world.Step(1 / 60.f);
    EXPECT_EQ(sounds->pop->volume, 1);
}

TEST_F(TapSoundsTest, WithoutTheSoundsNodeNothingPlaysAndNothingBreaks) {
    // The component and its sources go with the node, so from here on the test must use the static
    // calls and not the sounds pointer.
    world.DestroyImmediate(world.Find("Sfx"));
    EXPECT_EQ(TapSounds::Instance(), nullptr);
    Click();
    TapSounds::Pop();
    TapSounds::Sparkle();
    EXPECT_EQ(clicks, 1);
}

} // namespace
