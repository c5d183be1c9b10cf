/*
 * Shared base of the shapes: it puts the enabled check around each shape's own test and maps world
 * points into shape space.
 */
#include "platform/physics/Collider2D.h"

#include "platform/core/SceneNode.h"

namespace eng {

void Collider2D::Describe(ClassBuilder<Collider2D>& c) {
    c.base<Behaviour>();
    c.field("offset", &Collider2D::offset);
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    return IsActiveAndEnabled() && ContainsWorldPoint(worldPoint);
}

bool Collider2D::ToShapeSpace(Vec2 worldPoint, Vec2& local) const {
    const SceneNode* n = Node();
    if (!n)
        return false;
    Vec3 s = n->GetLossyScale();
    // A zero scale cannot be inverted.
    if (s.x == 0 || s.y == 0)
        return false;
    // The node's own z keeps the point in its plane.
    Vec3 p = n->InverseTransformPoint({worldPoint.x, worldPoint.y, n->GetPosition().z});
    local = Vec2{p.x, p.y} - offset;
    return true;
}

} // namespace eng
