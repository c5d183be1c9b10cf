#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace eng {
class ScrollRect;
}

// An arrow button of a scrolling strip, greyed while its strip cannot go further its way:
// at that end, or when the whole strip shows. A bright arrow that does nothing tells a
// child the game is broken.
class ScrollArrow : public eng::Behaviour {
    ENG_CLASS(ScrollArrow)
  public:
    static void Describe(eng::ClassBuilder<ScrollArrow>& c);

    eng::Ref<eng::ScrollRect> scroll;
    // True for the arrow that brings the strip's start into view (left, or up), false for its end.
    bool towardsStart = true;

    // Whether the strip can still move this arrow's way.
    bool CanScroll() const;

  protected:
    void Update() override;
};
