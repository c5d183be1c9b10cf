#include "scenes/ScenesClasses.h"

#include "framework/FrameworkClasses.h"
#include "scenes/AudioS.h"
#include "scenes/DynamicScreenPosition.h"
#include "scenes/DynamicSprite.h"
#include "scenes/DynamicUnloader.h"
#include "scenes/Loading.h"
#include "scenes/Music.h"
#include "scenes/MusicButtonLook.h"
#include "scenes/PathSetting.h"

void RegisterScenesClasses() {
    RegisterFrameworkClasses();
    eng::ClassRegistry::Register<Loading>();
    eng::ClassRegistry::Register<Music>();
    eng::ClassRegistry::Register<AudioS>();
    eng::ClassRegistry::Register<MusicButtonLook>();
    eng::ClassRegistry::Register<PathSetting>();
    eng::ClassRegistry::Register<DynamicSprite>();
    eng::ClassRegistry::Register<DynamicUnloader>();
    eng::ClassRegistry::Register<DynamicScreenPosition>();
}
