/*
 * Tests an on/off switch kept in the preferences store and the components that follow it. Pressing
 * BtnSound flips the value under the Music component's key, and the audio sources and the button's
 * picture take it up in the next Step, so the tests press, step and then compare. Each key is a
 * switch of its own, which lets music and tap sounds be turned off separately.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "scenes/AudioS.h"
#include "scenes/Music.h"
#include "scenes/MusicButtonLook.h"
#include "scenes/ScenesClasses.h"

using namespace eng;

namespace {

// The store is opened in memory before a test and closed after it, so a switch left off by one
// test is not carried to the next.
class MusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterScenesClasses();
        PrefsStore::OpenInMemory();
        Time::UseManualClock(true);
        Time::Reset();
    }
    void TearDown() override {
        PrefsStore::Close();
        Time::UseManualClock(false);
    }
};

// Only zero or non-zero matters when reading, and the number itself is not kept: a stored 5
// becomes 0 on the first flip and 1 on the second, not 5 again.
TEST_F(MusicTest, SwitchReadsAnyNonZeroAsOnAndStoresZeroOrOne) {
    struct Case {
        std::optional<int> stored;
        bool onAtStart;
        int afterOneFlip, afterTwoFlips;
    };
    const Case cases[] = {
        {std::nullopt, true, 0, 1}, // first run
        {5, true, 0, 1},
        {1, true, 0, 1},
        {0, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        // The store outlives the World of each case, so it is wiped first; otherwise the "absent"
        // case could find an old value.
        PrefsStore::DeleteAll();
        if (c.stored)
            PrefsStore::SetInt("muz", *c.stored);
        World world;
        auto* music = world.ActiveScene().CreateNode("BtnSound")->AddComponent<Music>();
        world.Step(1 / 60.f);
        EXPECT_EQ(music->on, c.onAtStart);
        // Calling by name also proves that the method is registered with TypeInfo, which a direct
        // call would not show.
        ASSERT_TRUE(TypeInfo::Call(music, "BtnSound").Ok());
        // The default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(PrefsStore::GetInt("muz", -1), c.afterOneFlip);
        EXPECT_EQ(music->on, c.afterOneFlip != 0);
        TypeInfo::Call(music, "BtnSound");
        EXPECT_EQ(PrefsStore::GetInt("muz", -1), c.afterTwoFlips);
    }
}

TEST_F(MusicTest, FollowingSourcesGoSilentAndBackToFullVolumeOnTheNextFrame) {
    PrefsStore::SetInt("muz", 5);
    World world;
    auto* button = world.ActiveScene().CreateNode("BtnSound")->AddComponent<Music>();
    // The parents' switch for tap sounds: its own key, apart from the music's.
    auto* sounds = world.ActiveScene().CreateNode("BtnSounds")->AddComponent<Music>();
    // Without this the second button would use the default key and flip the music as well.
    sounds->key = Music::SOUNDS_KEY;
    auto makeSource = [&](const char* name, const char* follows, float volume) {
        SceneNode* node = world.ActiveScene().CreateNode(name);
        node->SetActive(false); // no clip to play on wake
        auto* source = node->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->volume = volume;
        if (follows)
            node->AddComponent<AudioS>()->key = follows;
        node->SetActive(true);
        return Ref<AudioSource>(source);
    };
    // Starting at 0.3 makes the change visible: a source that follows a switch must go to 1, while
    // the one without AudioS must stay at 0.3.
    auto music = makeSource("Music", Music::MUSIC_KEY, 0.3f);
    auto toy = makeSource("ToySound", Music::SOUNDS_KEY, 1);
    auto other = makeSource("Other", nullptr, 0.3f);

    world.Step(1 / 60.f);
    EXPECT_EQ(music->volume, 1) << "5 counts as on; full volume, not the scene's 0.3";
    button->BtnSound();
    EXPECT_EQ(PrefsStore::GetInt("muz"), 0);
    world.Step(1 / 60.f);
    EXPECT_EQ(music->volume, 0);
    EXPECT_EQ(toy->volume, 1) << "the music's switch leaves the tap sounds on";
    sounds->BtnSound();
    EXPECT_EQ(PrefsStore::GetInt(Music::SOUNDS_KEY), 0);
    world.Step(1 / 60.f);
    EXPECT_EQ(toy->volume, 0);
    button->BtnSound();
    world.Step(1 / 60.f);
    EXPECT_EQ(music->volume, 1);
    EXPECT_EQ(toy->volume, 0) << "and the music's back leaves them off";
    sounds->BtnSound();
    world.Step(1 / 60.f);
    EXPECT_EQ(toy->volume, 1);
    EXPECT_EQ(other->volume, 0.3f) << "a source without AudioS ignores the switches";
}

} // namespace

namespace {

// The button's picture follows the stored switch from its first frame and after each press.
TEST_F(MusicTest, ButtonLookShowsTheStoredSwitch) {
    PrefsStore::DeleteAll();
    PrefsStore::SetInt("muz", 0);
    World world;
    SceneNode* btn = world.ActiveScene().CreateNode("BtnMusic");
    auto* img = btn->AddComponent<UiImage>();
    auto* music = btn->AddComponent<Music>();
    auto* look = btn->AddComponent<MusicButtonLook>();
    // Two blank sprites will do, because the checks compare which object is shown and not what it
    // holds.
    auto on = std::make_shared<Sprite>();
    auto off = std::make_shared<Sprite>();
    look->image = Ref<UiImage>(img);
    look->spriteOn = on;
    look->spriteOff = off;
    // This is the wrong picture for a stored 0, so the test passes only if the first frame really
    // swaps it.
    img->sprite = on; // as authored
    world.Step(1 / 60.f);
    EXPECT_EQ(img->sprite, off);
    music->BtnSound();
    world.Step(1 / 60.f);
    EXPECT_EQ(img->sprite, on);
}

} // namespace
