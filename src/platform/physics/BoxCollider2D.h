#pragma once
#include "platform/physics/Collider2D.h"

namespace eng {

// An axis-aligned rectangle in local space, centred on `offset`; edges count as inside.
class BoxCollider2D : public Collider2D {
    ENG_CLASS(BoxCollider2D)
  public:
    static void Describe(ClassBuilder<BoxCollider2D>& c);

    Vec2 size{1, 1};

    bool ContainsWorldPoint(Vec2 worldPoint) const override;
};

} // namespace eng
