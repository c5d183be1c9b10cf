#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

// A short burst on its own node: shown, it grows and fades out over `duration` seconds of
// game time, then hides itself. Works with a sprite renderer or a UI image on the node.
class Sparkle : public eng::Behaviour {
    ENG_CLASS(Sparkle)
  public:
    static void Describe(eng::ClassBuilder<Sparkle>& c);

    float duration = 0.8f;
    float startScale = 0.6f;
    float endScale = 1.3f;

    // Starts again from the beginning, with the node at that world position.
    void PlayAt(eng::Vec3 worldPos);
    void Play();
    // Ends it at once, hidden.
    void Stop();
    bool IsPlaying() const { return elapsed >= 0; }

  protected:
    void Update() override;

  private:
    void Apply(float t);
    float elapsed = -1;
};
