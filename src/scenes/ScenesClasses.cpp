/*
 * Registers the framework's classes and then the scene behaviours, one call for each class. The
 * list is kept by hand: a new behaviour needs its include above and its own line below, since
 * nothing here discovers classes. Toys has no line because it holds free functions and no
 * behaviour.
 */
#include "scenes/ScenesClasses.h"

#include "framework/FrameworkClasses.h"
#include "scenes/AudioS.h"
#include "scenes/Bg5Walkers.h"
#include "scenes/DynamicScreenPosition.h"
#include "scenes/DynamicSprite.h"
#include "scenes/DynamicUnloader.h"
#include "scenes/FpsCounter.h"
#include "scenes/GirlBoyBg6.h"
#include "scenes/Loading.h"
#include "scenes/Microphone_touch.h"
#include "scenes/Music.h"
#include "scenes/MusicButtonLook.h"
#include "scenes/PathSetting.h"
#include "scenes/TapBounce.h"
#include "scenes/TapSounds.h"
#include "scenes/Touch_balloons.h"
#include "scenes/starFxController.h"
#include "scenes/vfxController.h"

void RegisterScenesClasses() {
    // The framework goes first, so its classes are in place before the behaviours listed here.
    // This function has no guard of its own, so a second call goes through every registration
    // again and relies on the calls below accepting repeats.
    RegisterFrameworkClasses();
    eng::ClassRegistry::Register<Loading>();
    eng::ClassRegistry::Register<Music>();
    eng::ClassRegistry::Register<AudioS>();
    eng::ClassRegistry::Register<MusicButtonLook>();
    eng::ClassRegistry::Register<PathSetting>();
    eng::ClassRegistry::Register<DynamicSprite>();
    eng::ClassRegistry::Register<DynamicUnloader>();
    eng::ClassRegistry::Register<DynamicScreenPosition>();
    eng::ClassRegistry::Register<TapSounds>();
    eng::ClassRegistry::Register<Bg5Walkers>();
    eng::ClassRegistry::Register<GirlBoyBg6>();
    eng::ClassRegistry::Register<Microphone_touch>();
    eng::ClassRegistry::Register<Touch_balloons>();
    eng::ClassRegistry::Register<TapBounce>();
    eng::ClassRegistry::Register<starFxController>();
    eng::ClassRegistry::Register<vfxController>();
    eng::ClassRegistry::Register<FpsCounter>();
}
