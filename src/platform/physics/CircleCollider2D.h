#pragma once
#include "platform/physics/Collider2D.h"

namespace eng {

// A disc around `offset`. It stays round under uneven scale: the world radius is
// `radius` times the larger of the node's lossy x and y scale.
class CircleCollider2D : public Collider2D {
    ENG_CLASS(CircleCollider2D)
  public:
    static void Describe(ClassBuilder<CircleCollider2D>& c);

    float radius = 0.5f;

    bool ContainsWorldPoint(Vec2 worldPoint) const override;
};

} // namespace eng
