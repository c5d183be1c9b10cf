#pragma once
#include "platform/core/Behaviour.h"

// Makes the sound source on its node follow the music switch: full volume while "muz" is
// on, silent (still playing) while off. Polled every frame, so a flip reaches every
// source on the next frame.
class AudioS : public eng::Behaviour {
    ENG_CLASS(AudioS)
  public:
    static void Describe(eng::ClassBuilder<AudioS>& c);

  protected:
    void Update() override;
};
