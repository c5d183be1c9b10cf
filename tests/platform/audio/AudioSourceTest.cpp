#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <cstdlib>
#include <optional>

#include "platform/audio/AudioClasses.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

using namespace eng;

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvOverride {
  public:
    void Set(const char* name, const char* value) {
        // Just the first Set of a name saves the old value. A later one would otherwise save the
        // test's own value, as when the driver is set in SetUp and again in a test.
        if (!saved.contains(name)) {
            const char* old = std::getenv(name);
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride() {
        for (auto& [name, value] : saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

  private:
    std::map<std::string, std::optional<std::string>> saved;
};

// The volume of the channel now sounding, as the mixer holds it; -1 when none or several.
int SoundingVolume() {
    int found = -1, count = 0;
    // Passing -1 to Mix_AllocateChannels asks for the number of channels without changing it, just
    // as -1 to Mix_Volume reads a volume without setting it.
    for (int i = 0; i < Mix_AllocateChannels(-1); ++i)
        if (Mix_Playing(i) && !Mix_Paused(i))
            found = Mix_Volume(i, -1), ++count;
    return count == 1 ? found : -1;
}

// Clips are 2 s long; sources that must still sound when checked loop, so a slow
// machine cannot let them end first.
class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The driver must be chosen before the device opens, which happens at Init or at the first
        // Play.
        env.Set("SDL_AUDIODRIVER", "dummy");
        RegisterAudioClasses();
        AudioSystem::SetContentFolder(TEST_FIXTURES_DIR);
        Time::Reset();
        Time::UseManualClock(true);
    }
    void TearDown() override {
        // The world goes first, so that the sources are destroyed while the audio system is still
        // up.
        world.reset();
        AudioSystem::Shutdown();
        AudioSystem::SetContentFolder(DRESSUP_SOURCE_DIR "/content");
        Time::UseManualClock(false);
    }
    // Makes a looping source unless told otherwise. The fields are filled in before the node joins
    // the scene, so a source that plays on awake already has its clip. The scene owns the node;
    // the returned pointer is good until that node is destroyed.
    AudioSource* Source(const std::string& clip, bool loop = true, bool playOnAwake = false) {
        auto node = std::make_unique<SceneNode>("Sound");
        auto* s = node->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        s->playOnAwake = playOnAwake;
        scene->AddRoot(std::move(node));
        return s;
    }
    void Frame() { world->Step(1 / 60.f); }

    EnvOverride env;
    std::unique_ptr<World> world = std::make_unique<World>();
    // Initialised from world, so it must stay declared after it.
    Scene* scene = &world->CreateScene("Test");
};

TEST_F(AudioSourceTest, WithoutADeviceTheSilentDriverOpensQuietly) {
    struct Case {
        const char* what;
        const char* driver;
        const char* device;
    };
    const Case cases[] = {
        {"the driver cannot start", "no_such_driver", nullptr},
        {"the driver starts but its device will not open", "alsa", "no_such_device"},
    };
    for (auto& c : cases) {
        env.Set("SDL_AUDIODRIVER", c.driver);
        env.Set("AUDIODEV", c.device);
        LogCapture log;
        // Stderr is captured around Init alone, and the capture is ended before any check, so that
        // failure messages are not swallowed.
        testing::internal::CaptureStderr();
        bool opened = AudioSystem::Init();
        std::string terminal = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(opened) << c.what;
        EXPECT_TRUE(AudioSystem::IsSilent()) << c.what;
        EXPECT_EQ(AudioSystem::DriverName(), "dummy") << c.what;
        EXPECT_EQ(terminal, "") << c.what << ": nothing printed by the sound libraries";
        EXPECT_TRUE(log.Errors().empty()) << c.what;
        EXPECT_TRUE(log.Warnings().empty()) << c.what;
        // The fallback leaves one info message and no warning or error: having no device is
        // treated as a normal situation.
        EXPECT_EQ(log.Texts(LogLevel::Info).size(), 1u) << c.what;

        AudioSource* s = Source("audio/tone.wav");
        s->Play();
        EXPECT_TRUE(s->isPlaying()) << c.what << ": sources run on the silent device";
        // Shutting down lets the next case open its own driver. It also ends the sound of a source
        // that still exists, which must then report that it is not playing.
        AudioSystem::Shutdown();
        EXPECT_FALSE(s->isPlaying());
    }
}

TEST_F(AudioSourceTest, PlayPauseStopAndTheLifecycle) {
    AudioSource* s = Source("audio/tone.ogg");
    std::vector<std::string> seen;
    // Records the step together with what isPlaying says right after it, so the whole sequence can
    // be compared in one go at the end.
    auto note = [&](const char* step) {
        seen.push_back(std::string(step) + (s->isPlaying() ? " on" : " off"));
    };
    note("new");
    s->Play(); // opens the device on first use
    note("play");
    s->Pause();
    note("pause");
    s->UnPause();
    note("unpause");
    s->Stop();
    note("stop");
    // UnPause resumes a paused sound but does not revive a stopped one, hence "off" here and a
    // fresh Play next.
    s->UnPause();
    note("unpause after stop");
    s->Play();
    s->Play();
    note("play twice");
    EXPECT_EQ(Mix_Playing(-1), 1) << "a second Play restarts, it does not add a voice";
    s->SetEnabled(false);
    note("disabled");
    // Set while the source is disabled, so that the enabling which follows starts the sound
    // without a call to Play. Showing the hidden node again does the same.
    s->playOnAwake = true;
    s->SetEnabled(true);
    note("enabled with playOnAwake");
    s->Node()->SetActive(false);
    note("node hidden");
    s->Node()->SetActive(true);
    note("node shown");
    world->Destroy(s->Node());
    // Destruction waits for the end of the frame. After this step the source is gone and must not
    // be used, so the checks below read just the list and the mixer.
    Frame();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"new off", "play on", "pause off", "unpause on", "stop off",
                                        "unpause after stop off", "play twice on", "disabled off",
                                        "enabled with playOnAwake on", "node hidden off", "node shown on"}));
    EXPECT_EQ(Mix_Playing(-1), 0) << "destroying the source stops its sound";
}

// The voices the mixer is sounding now, paused ones not counted.
int Sounding() {
    int count = 0;
    for (int i = 0; i < Mix_AllocateChannels(-1); ++i)
        count += Mix_Playing(i) && !Mix_Paused(i);
    return count;
}

// A hold (a full-screen ad over the game) silences everything and gives back exactly what the game
// had: a sound it paused stays paused, one it started or resumed meanwhile sounds afterwards.
TEST_F(AudioSourceTest, AHoldStandsEverySoundStillAndKeepsTheGamesOwnPauses) {
    AudioSource* music = Source("audio/tone.ogg");
    AudioSource* pausedByGame = Source("audio/tone.wav");
    music->Play();
    pausedByGame->Play();
    pausedByGame->Pause();
    // Two sources were played but one is paused, so a single voice sounds before the hold.
    ASSERT_EQ(Sounding(), 1);

    AudioSystem::SetHeld(true);
    EXPECT_EQ(Sounding(), 0);
    EXPECT_TRUE(music->isPlaying()) << "to the game it still plays";
    AudioSource* startedMeanwhile = Source("audio/tone.wav");
    startedMeanwhile->Play();
    AudioSource* resumedMeanwhile = pausedByGame;
    // Under a hold the game's wish is recorded without being heard: this source should sound after
    // release, while one played and paused in the meantime should not.
    resumedMeanwhile->UnPause();
    AudioSource* pausedMeanwhile = Source("audio/tone.ogg");
    pausedMeanwhile->Play();
    pausedMeanwhile->Pause();
    EXPECT_EQ(Sounding(), 0) << "nothing sounds while held";
    EXPECT_TRUE(startedMeanwhile->isPlaying());

    AudioSystem::SetHeld(false);
    // Of four sources, music, startedMeanwhile and resumedMeanwhile sound, which makes 3;
    // pausedMeanwhile joins as the fourth after its own UnPause.
    EXPECT_EQ(Sounding(), 3) << "the music, the one started and the one resumed meanwhile";
    EXPECT_FALSE(pausedMeanwhile->isPlaying());
    pausedMeanwhile->UnPause();
    EXPECT_EQ(Sounding(), 4);
}

TEST_F(AudioSourceTest, ClipsThatCannotPlayWarnOnceByName) {
    struct Case {
        const char* clip;
        bool plays;
    };
    const Case cases[] = {
        {"audio/tone.wav", true},
        {"audio/tone.ogg", true},
        {"audio/missing.ogg", false},
        {"audio/notasound.wav", false},
        // Its data chunk claims 4 GB: the decoder would try to allocate that.
        {"audio/huge_chunk.wav", false},
        // Paths are read as every content path is: inside the content folder only, files only.
        {"audio/../audio/tone.wav", true},
        {"../fixtures/audio/tone.wav", false},
        {TEST_FIXTURES_DIR "/audio/tone.wav", false},
        {"audio", false},
    };
    for (auto& c : cases) {
        LogCapture log;
        AudioSource* a = Source(c.clip);
        AudioSource* b = Source(c.clip);
        a->Play();
        b->Play();
        a->Play();
        EXPECT_EQ(a->isPlaying(), c.plays) << c.clip;
        EXPECT_EQ(b->isPlaying(), c.plays) << c.clip;
        EXPECT_TRUE(log.Errors().empty()) << c.clip;
        if (c.plays) {
            EXPECT_TRUE(log.Warnings().empty()) << c.clip;
        } else {
            ASSERT_EQ(log.Warnings().size(), 1u) << c.clip;
            EXPECT_NE(log.Warnings()[0].find(c.clip), std::string::npos) << log.Warnings()[0];
        }
        a->Stop();
        b->Stop();
    }
}

TEST_F(AudioSourceTest, VolumeFollowsTheFieldMuteAndSetVolume) {
    AudioSource* loud = Source("audio/tone.wav");
    loud->Play();
    // Leaves a freed channel behind that was last used at full volume.
    loud->Stop();
    // The next sound reuses that channel; it must start at its own volume.
    AudioSource* s = Source("audio/tone.wav");
    s->volume = 0.25f;
    s->Play();
    // The mixer's scale runs to MIX_MAX_VOLUME, which is 128, so a volume of 0.25 should read 32.
    EXPECT_EQ(SoundingVolume(), MIX_MAX_VOLUME / 4);

    struct Step {
        std::function<void()> change;
        bool frame; // whether a frame passes before looking
        int expected;
    };
    // The steps build on each other. Volume 1 set while muted stays silent, then shows as full
    // once mute is lifted. A changed field is looked at after a frame, whereas SetVolume must act
    // at once. Values out of range are clamped: 7 counts as 1 and -1 as 0.
    const Step steps[] = {
        {[&] { s->volume = 0.5f; }, true, MIX_MAX_VOLUME / 2},
        {[&] { s->mute = true; }, true, 0},
        {[&] { s->volume = 1; }, true, 0}, // still muted
        {[&] { s->mute = false; }, true, MIX_MAX_VOLUME},
        {[&] { s->SetVolume(0.5f); }, false, MIX_MAX_VOLUME / 2},
        {[&] { s->volume = 7; }, true, MIX_MAX_VOLUME},
        {[&] { s->volume = -1; }, true, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].change();
        if (steps[i].frame)
            Frame();
        EXPECT_EQ(SoundingVolume(), steps[i].expected) << "step " << i;
        EXPECT_TRUE(s->isPlaying()) << "step " << i << ": quiet, not stopped";
    }
}

TEST_F(AudioSourceTest, ManySourcesGetChannelsAndAnEndedOneLetsGoOfItsChannel) {
    std::vector<AudioSource*> sources;
    // Forty is more than the eight channels SDL_mixer allocates by default, so the system has to
    // provide more.
    for (int i = 0; i < 40; ++i) {
        sources.push_back(Source("audio/tone.ogg"));
        sources.back()->Play();
    }
    for (auto* s : sources)
        EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 40);

    // Sources took the lowest free channels in turn. Ending channel 3 stands in for
    // its clip running out; the next sound gets that channel, and the old owner,
    // which still holds its voice, must not take the new sound for its own.
    Mix_HaltChannel(3);
    AudioSource* next = Source("audio/tone.wav");
    next->Play();
    EXPECT_TRUE(next->isPlaying());
    EXPECT_FALSE(sources[3]->isPlaying());
    // Both calls go to the old owner of channel 3. If it still acted on the channel number alone,
    // they would pause and silence the new sound.
    sources[3]->Pause();
    sources[3]->SetVolume(0);
    EXPECT_TRUE(next->isPlaying()) << "the old owner's pause did not reach the new sound";
    EXPECT_EQ(Mix_Volume(3, -1), MIX_MAX_VOLUME);
    // One of the 40 voices ended and one was added, so the total is unchanged.
    EXPECT_EQ(Mix_Playing(-1), 40);
}

} // namespace
