/*
 * Registers the TypeItem enum and the gate behaviours with the engine's class registry, after the
 * framework classes.
 */
#include "gate/GateClasses.h"

#include "framework/FrameworkClasses.h"
#include "gate/ParentGateController.h"
#include "gate/ParentGateItem.h"
#include "gate/ParentsCorner.h"
#include "gate/PrivacyPolicy.h"

void RegisterGateClasses() {
    RegisterFrameworkClasses();
    // Names and numbers must match TypeItem; a new value needs an entry here.
    eng::ClassRegistry::RegisterEnum<TypeItem>("TypeItem", {{"more", 0}, {"rate", 1}, {"policy", 2}});
    eng::ClassRegistry::Register<PrivacyPolicy>();
    eng::ClassRegistry::Register<ParentGateItem>();
    eng::ClassRegistry::Register<ParentGateController>();
    eng::ClassRegistry::Register<ParentsCorner>();
}
