#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

// Shows how many frames were drawn in the last second (or a little more) of real time.
class FpsCounter : public eng::Behaviour {
    ENG_CLASS(FpsCounter)
  public:
    static void Describe(eng::ClassBuilder<FpsCounter>& c);

    eng::Ref<eng::Text> text;

  protected:
    void Update() override;

  private:
    void Show();
    int32_t frames = 0;
    float timeCheck_last = 0;
};
