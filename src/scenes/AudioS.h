#pragma once
#include "platform/core/Behaviour.h"

#include <string>

#include "scenes/Music.h"

// Makes the sound source on its node follow a switch: full volume while the stored key is
// on, silent (still playing) while off. The music follows "muz"; tap sounds follow the
// parents' sounds switch, so turning the music off leaves a child's taps answered.
// Polled every frame, so a flip reaches every source on the next frame.
class AudioS : public eng::Behaviour {
    ENG_CLASS(AudioS)
  public:
    static void Describe(eng::ClassBuilder<AudioS>& c);

    // The switch this source follows.
    std::string key = Music::MUSIC_KEY;

  protected:
    void Update() override;
};
