#pragma once
#include <vector>

#include "platform/physics/Collider2D.h"

namespace eng {

// A simple polygon of local-space corners (shifted by `offset`), in either winding.
// Fewer than three corners cover nothing; a point on an edge may fall either side.
class PolygonCollider2D : public Collider2D {
    ENG_CLASS(PolygonCollider2D)
  public:
    static void Describe(ClassBuilder<PolygonCollider2D>& c);

    std::vector<Vec2> points;

    bool ContainsWorldPoint(Vec2 worldPoint) const override;
};

} // namespace eng
