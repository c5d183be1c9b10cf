/*
 * Tests points against a rectangle once the base class has mapped them into shape space.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

namespace eng {

void BoxCollider2D::Describe(ClassBuilder<BoxCollider2D>& c) {
    c.base<Collider2D>();
    c.field("size", &BoxCollider2D::size);
}

bool BoxCollider2D::ContainsWorldPoint(Vec2 worldPoint) const {
    Vec2 p;
    if (!ToShapeSpace(worldPoint, p))
        return false;
    // Size (4, -2) covers x from -2 to 2 and y from -1 to 1.
    return std::fabs(p.x) <= std::fabs(size.x) / 2 && std::fabs(p.y) <= std::fabs(size.y) / 2;
}

} // namespace eng
