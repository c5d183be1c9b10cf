#pragma once
#include "platform/core/Behaviour.h"

// The sound switch button. The choice is stored under "muz"; AudioS polls it.
class Music : public eng::Behaviour {
    ENG_CLASS(Music)
  public:
    static void Describe(eng::ClassBuilder<Music>& c);

    static constexpr const char* MUSIC_KEY = "muz";

    bool on = true;

    // Bound to the button's click.
    void BtnSound();

  protected:
    void Start() override;
};
