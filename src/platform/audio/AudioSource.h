#pragma once
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Behaviour.h"

namespace eng {

// A sound on a node: one clip, played on one channel at a time. Enabling it plays
// the clip when `playOnAwake` is set; disabling or destroying it stops the sound.
class AudioSource : public Behaviour {
    ENG_CLASS(AudioSource)
  public:
    static void Describe(ClassBuilder<AudioSource>& c);

    std::string clip;  // under the content folder, OGG or WAV: "audio/music_loop.ogg"
    bool loop = false; // read when the clip starts
    bool playOnAwake = true;
    float volume = 1;  // 0..1; a write takes effect by the next frame's Update
    bool mute = false; // silent but still playing, as with volume 0

    // From the start, stopping what this source played before.
    void Play();
    void Stop();
    // Pause holds the place; UnPause goes on from it. Play after Pause starts over.
    void Pause();
    void UnPause();
    // Sounding now: false once a clip ends, while paused and when it could not start.
    bool isPlaying() const;
    // Sets `volume` and applies it at once.
    void SetVolume(float v);

  protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    float Effective() const { return mute ? 0 : volume; }
    AudioSystem::Voice voice;
};

} // namespace eng
