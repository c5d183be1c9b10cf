#pragma once

namespace eng {

// Registers Collider2D and its shapes with the class registry; safe to call more than once.
void RegisterPhysicsClasses();

} // namespace eng
