#include "gate/GateClasses.h"

#include "framework/FrameworkClasses.h"
#include "gate/PrivacyPolicy.h"

void RegisterGateClasses() {
    RegisterFrameworkClasses();
    eng::ClassRegistry::Register<PrivacyPolicy>();
}
