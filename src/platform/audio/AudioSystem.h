#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct Mix_Chunk;

namespace eng {

// The sound device and its mixing channels, over SDL_mixer. Every sound, looped
// music included, plays on a channel of its own from a fully decoded clip, so each
// source has its own volume and any number of tracks may loop at once.
// Main thread only.
class AudioSystem {
  public:
    // Opens the sound device. When that fails, SDL's silent `dummy` driver is opened
    // instead and the game goes on without sound, with one information line and no
    // error. Returns false only when not even that opens (one warning). Also called on
    // the first Play, so a forgotten Init costs nothing but the wait.
    static bool Init();
    // Stops every sound, forgets the clips and closes the device.
    static void Shutdown();
    static bool IsOpen();
    // Open on the silent driver.
    static bool IsSilent();
    // "alsa", "pulseaudio", "dummy"...; empty while closed.
    static std::string DriverName();

    // Where clip paths are looked up; default: the source tree's content/.
    static void SetContentFolder(std::string folder);
    // Loads the sound file at fullPath as a clip is loaded, on the silent device, and lets it go:
    // false with the reason when the game could not play it.
    static bool CheckClipFile(const std::string& fullPath, std::string& why);
    // A clip from a sound file's bytes (a WAV or an OGG, read whole): null with the reason when the
    // game could not play it. The device must be open. LoadClipFile reads the file first, within a bound.
    static Mix_Chunk* DecodeClip(const std::string& bytes, std::string& why);
    static Mix_Chunk* LoadClipFile(const std::string& fullPath, std::string& why);
    static std::string ContentFolder();

    // One sound playing on a channel; empty when it could not start. A voice goes
    // stale (reads as stopped) once its channel is given to another sound.
    struct Voice {
        int channel = -1;
        uint64_t token = 0;
        explicit operator bool() const { return channel >= 0; }
    };
    // Starts a clip (a path under the content folder, OGG or WAV), decoded once and
    // kept until Shutdown. A clip that cannot be loaded gives an empty voice and one
    // warning naming the file, however often it is asked for.
    static Voice Play(const std::string& clipPath, bool loop, float volume);
    static bool IsPlaying(Voice voice); // sounding: started, not ended, not paused

    // Every sound asked to play, in order, with the volume asked for (0 for a switched-off
    // sound) and the game time and frame: what a script's `dump sounds` writes. The oldest
    // half goes when it reaches MAX_JOURNAL.
    struct Played {
        std::string clip;
        float volume = 0;
        float time = 0;
        long long frame = 0;
    };
    static constexpr size_t MAX_JOURNAL = 4096;
    static const std::vector<Played>& Journal();
    static void ClearJournal();
    // {"played": [{"clip", "volume", "time", "frame"}, ...]}
    static nlohmann::json DumpJournal();
    static bool IsPaused(Voice voice);
    static void Stop(Voice voice);
    static void Pause(Voice voice);
    static void Resume(Voice voice);
    // 0..1; a value equal to the one in force costs nothing, so it may be set every frame.
    static void SetVolume(Voice voice, float volume);

    // Every sound stands still while held (a full-screen ad covers the game) and goes on from
    // where it was when let go. The game's own pauses are kept apart: a voice it paused stays
    // paused, and one it starts or resumes meanwhile waits for the hold to end. IsPlaying and
    // IsPaused answer as if there were no hold.
    static void SetHeld(bool held);
    static bool IsHeld();
};

} // namespace eng
