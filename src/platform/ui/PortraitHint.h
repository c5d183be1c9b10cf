#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneNode.h"

namespace eng {

// The game is landscape: while the screen is taller than wide, the hint (a picture over
// everything, asking to turn the device, that takes every tap) shows, and the game waits
// behind it; turned back, the hint goes.
class PortraitHint : public Behaviour {
    ENG_CLASS(PortraitHint)
  public:
    static void Describe(ClassBuilder<PortraitHint>& c);

    Ref<SceneNode> hint;

    static bool IsPortrait();

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Follow();
};

} // namespace eng
