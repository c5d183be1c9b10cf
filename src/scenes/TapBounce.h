#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

// A toy painted into a background that answers a tap with a little hop and a pop, so
// nothing that looks tappable is dead. A tap during a hop starts it again.
class TapBounce : public eng::Behaviour {
    ENG_CLASS(TapBounce)
  public:
    static void Describe(eng::ClassBuilder<TapBounce>& c);

    float height = 0.6f;    // world units at the top of the hop
    float duration = 0.45f; // seconds of game time

    void OnMouseDown();
    bool IsBouncing() const { return t >= 0; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    float t = -1; // time into the hop; below 0 at rest
    eng::Vec3 restPosition;
    eng::Vec3 restScale{1, 1, 1};
};
