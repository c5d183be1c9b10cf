#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

// A balloon that flies away when tapped: a copy rises `height` world units at
// `spdInSec` and stays up there; the tapped one is hidden for good.
class Touch_balloons : public eng::Behaviour {
    ENG_CLASS(Touch_balloons)
  public:
    static void Describe(eng::ClassBuilder<Touch_balloons>& c);

    float height = 50;
    float spdInSec = 3;

    void OnMouseDown();
    bool IsFlying() const { return fly; }
    eng::Vec3 Target() const { return newPos; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    void StartBallon();
    eng::Vec3 newPos;
    bool fly = false;
};
