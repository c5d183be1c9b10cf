#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/SceneSingleton.h"

// The game's two short sounds: a pop for every tap on a button, toy or item, and a
// sparkle for unlocks and stars. The sources sit on their own nodes with AudioS, so
// they follow the music switch like every other source.
class TapSounds : public eng::Behaviour {
    ENG_CLASS(TapSounds)
  public:
    static void Describe(eng::ClassBuilder<TapSounds>& c);

    eng::Ref<eng::AudioSource> pop;
    eng::Ref<eng::AudioSource> sparkle;

    // Nothing happens without a live TapSounds in the scene.
    static void Pop();
    static void Sparkle();
    static TapSounds* Instance() { return instance.Get(); }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    static void PlayOn(const eng::Ref<eng::AudioSource>& source);
    static inline eng::SceneSingleton<TapSounds> instance;
    int observer = 0;
};
