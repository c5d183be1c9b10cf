#pragma once
#include <string>

#include "platform/core/Behaviour.h"

// A sound switch button: the music's (stored under "muz") or the tap sounds' (SOUNDS_KEY).
// AudioS polls the stored choice.
class Music : public eng::Behaviour {
    ENG_CLASS(Music)
  public:
    static void Describe(eng::ClassBuilder<Music>& c);

    static constexpr const char* MUSIC_KEY = "muz";
    // The parents' switch for every sound but the music.
    static constexpr const char* SOUNDS_KEY = "sounds";

    bool on = true;
    // The stored switch this button flips.
    std::string key = MUSIC_KEY;

    // Bound to the button's click.
    void BtnSound();

  protected:
    void Start() override;
};
