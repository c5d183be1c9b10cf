/*
 * Registers the engine core first, then CheckedBehaviour ahead of Game, which names it as base in
 * Describe, and the remaining framework classes.
 */
#include "framework/FrameworkClasses.h"

#include "framework/CheckedBehaviour.h"
#include "framework/CloseOnBackKey.h"
#include "framework/Game.h"
#include "framework/TouchScreen.h"
#include "platform/core/TypeInfo.h"

void RegisterFrameworkClasses() {
    eng::RegisterCoreClasses();
    eng::ClassRegistry::Register<CheckedBehaviour>();
    eng::ClassRegistry::Register<Game>();
    eng::ClassRegistry::Register<TouchScreen>();
    eng::ClassRegistry::Register<CloseOnBackKey>();
}
