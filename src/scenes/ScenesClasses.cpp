#include "scenes/ScenesClasses.h"

#include "framework/FrameworkClasses.h"
#include "scenes/AudioS.h"
#include "scenes/Loading.h"
#include "scenes/Music.h"
#include "scenes/MusicButtonLook.h"

void RegisterScenesClasses() {
    RegisterFrameworkClasses();
    eng::ClassRegistry::Register<Loading>();
    eng::ClassRegistry::Register<Music>();
    eng::ClassRegistry::Register<AudioS>();
    eng::ClassRegistry::Register<MusicButtonLook>();
}
