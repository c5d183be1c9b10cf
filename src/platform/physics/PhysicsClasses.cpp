/*
 * Adds the core classes, then the collider base class and its three shapes, to the class registry
 * in a single call.
 */
#include "platform/physics/PhysicsClasses.h"

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"

namespace eng {

void RegisterPhysicsClasses() {
    RegisterCoreClasses();
    ClassRegistry::Register<Collider2D>();
    ClassRegistry::Register<BoxCollider2D>();
    ClassRegistry::Register<CircleCollider2D>();
    ClassRegistry::Register<PolygonCollider2D>();
}

} // namespace eng
