#include "dressup/DressupClasses.h"

#include "dressup/GameDressUp.h"
#include "gate/GateClasses.h"
#include "locks/LocksClasses.h"
#include "platform/core/TypeInfo.h"
#include "scenes/ScenesClasses.h"
#include "wardrobe/WardrobeClasses.h"

void RegisterDressupClasses() {
    RegisterWardrobeClasses();
    RegisterLocksClasses();
    RegisterGateClasses();
    RegisterScenesClasses();
    eng::ClassRegistry::Register<GameDressUp>();
}
