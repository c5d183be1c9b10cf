/*
 * Tests a world point against a polygon after converting it to shape space, and describes the
 * corner list to the class system.
 */
#include "platform/physics/PolygonCollider2D.h"

namespace eng {

void PolygonCollider2D::Describe(ClassBuilder<PolygonCollider2D>& c) {
    c.base<Collider2D>();
    c.field("points", &PolygonCollider2D::points);
}

bool PolygonCollider2D::ContainsWorldPoint(Vec2 worldPoint) const {
    if (points.size() < 3)
        return false;
    Vec2 p;
    if (!ToShapeSpace(worldPoint, p))
        return false;
    // Even-odd crossings of a ray towards +x; concave outlines work too.
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        Vec2 a = points[i], b = points[j];
        // The first test also rules out horizontal edges, so the division by b.y - a.y never meets
        // zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

} // namespace eng
