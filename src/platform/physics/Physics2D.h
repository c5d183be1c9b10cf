#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider2D.h"

namespace eng {

class World;

// Point queries over the colliders of the loaded scenes.
class Physics2D {
  public:
    // Every enabled collider on an active node that covers the point. Order: nearest
    // the camera first, that is by increasing world z of the collider's node; equal z
    // keeps scene order (loaded scenes in turn, the persistent one first, each tree
    // depth first with a node before its children, components in node order).
    // The pointers are borrowed for the caller's current call only.
    static std::vector<Collider2D*> OverlapPointAll(Vec2 worldPoint);
    static std::vector<Collider2D*> OverlapPointAll(const World& world, Vec2 worldPoint);
    // The first of OverlapPointAll, or null.
    static Collider2D* OverlapPoint(Vec2 worldPoint);
};

} // namespace eng
