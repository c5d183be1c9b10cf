#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace eng {

// Hides whatever of the node's descendants falls outside its rectangle, for drawing
// and for hits alike (a scroll view's viewport).
class RectMask2D : public Behaviour {
    ENG_CLASS(RectMask2D)
  public:
    static void Describe(ClassBuilder<RectMask2D>& c);
    // The node's screen rectangle (axis-aligned around a rotated node).
    Rect ClipRect() const;
};

} // namespace eng
