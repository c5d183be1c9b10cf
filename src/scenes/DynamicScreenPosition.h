#pragma once
#include "platform/core/Behaviour.h"

// A diagnostic for content authors: logs the screen's width and height every frame.
class DynamicScreenPosition : public eng::Behaviour {
    ENG_CLASS(DynamicScreenPosition)
  public:
    static void Describe(eng::ClassBuilder<DynamicScreenPosition>& c);

  protected:
    void Update() override;
};
