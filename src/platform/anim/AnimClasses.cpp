/*
 * Registers the core classes, then the Animator on top of them.
 */
#include "platform/anim/AnimClasses.h"

#include "platform/anim/Animator.h"

namespace eng {

void RegisterAnimClasses() {
    RegisterCoreClasses();
    ClassRegistry::Register<Animator>();
}

} // namespace eng
