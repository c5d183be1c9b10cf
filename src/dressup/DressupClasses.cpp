/*
 * Fills the engine's class registry for this screen: it first runs the same step for the four
 * modules it builds on, then enters its own component classes by type.
 */
#include "dressup/DressupClasses.h"

#include "dressup/AlbumScreen.h"
#include "dressup/DollLife.h"
#include "dressup/GameDressUp.h"
#include "dressup/ItemDragSource.h"
#include "dressup/PhotoStudio.h"
#include "dressup/PhotosInAlbum.h"
#include "dressup/ScrollArrow.h"
#include "dressup/Sparkle.h"
#include "dressup/StudioStageTap.h"
#include "dressup/ViewAnchor.h"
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
    // A new component class of this screen needs its include above and a line here, since each
    // type is named by hand and nothing searches for classes.
    eng::ClassRegistry::Register<GameDressUp>();
    eng::ClassRegistry::Register<Sparkle>();
    eng::ClassRegistry::Register<ItemDragSource>();
    eng::ClassRegistry::Register<AlbumScreen>();
    eng::ClassRegistry::Register<LookButton>();
    eng::ClassRegistry::Register<ScrollArrow>();
    eng::ClassRegistry::Register<PhotosInAlbum>();
    eng::ClassRegistry::Register<DollLife>();
    eng::ClassRegistry::Register<PhotoStudio>();
    eng::ClassRegistry::Register<ViewAnchor>();
    eng::ClassRegistry::Register<StudioStageTap>();
}
