#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace eng {

// A 2D shape in its node's local space, placed by the node's world transform
// (position, rotation, lossy scale). The point query and taps look only at enabled
// colliders on active nodes.
class Collider2D : public Behaviour {
    ENG_CLASS(Collider2D)
  public:
    static void Describe(ClassBuilder<Collider2D>& c);

    Vec2 offset; // shifts the shape within the node's local space

    // Whether the shape covers the world point; ignores the enabled flag.
    virtual bool ContainsWorldPoint(Vec2 worldPoint) const = 0;
    // Enabled, on an active node, and covering the point.
    bool OverlapPoint(Vec2 worldPoint) const;

  protected:
    // The world point in the shape's own space (the node's local space less `offset`);
    // false when the node is scaled to nothing on an axis, so covers no point.
    bool ToShapeSpace(Vec2 worldPoint, Vec2& local) const;
};

} // namespace eng
