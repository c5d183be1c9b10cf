#pragma once

namespace eng {

// Registers the Animator with the class registry; safe to call more than once.
void RegisterAnimClasses();

} // namespace eng
