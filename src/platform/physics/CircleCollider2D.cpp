/*
 * Tests points against a disc in world space, so the centre is transformed and not the point.
 */
#include "platform/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneNode.h"

namespace eng {

void CircleCollider2D::Describe(ClassBuilder<CircleCollider2D>& c) {
    c.base<Collider2D>();
    c.field("radius", &CircleCollider2D::radius);
}

bool CircleCollider2D::ContainsWorldPoint(Vec2 worldPoint) const {
    const SceneNode* n = Node();
    if (!n)
        return false;
    Vec3 s = n->GetLossyScale();
    // Radius 0.5 under scale (2, -3) gives 1.5.
    float r = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
    // Without this, a zero radius would still cover its exact centre.
    if (r == 0)
        return false;
    Vec3 centre = n->TransformPoint({offset.x, offset.y, 0});
    Vec2 d = worldPoint - centre.xy();
    return d.x * d.x + d.y * d.y <= r * r;
}

} // namespace eng
