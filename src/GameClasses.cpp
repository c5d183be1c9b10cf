/*
 * Registers the classes of each game folder by calling its register function in turn, wardrobe
 * first, whose call also brings in the framework's classes.
 */
#include "GameClasses.h"

#include "ads/AdsClasses.h"
#include "dressup/DressupClasses.h"
#include "gate/GateClasses.h"
#include "locks/LocksClasses.h"
#include "scenes/ScenesClasses.h"
#include "screenshot/ScreenshotClasses.h"
#include "wardrobe/WardrobeClasses.h"

void RegisterGameClasses() {
    RegisterWardrobeClasses(); // also the framework's
    RegisterAdsClasses();
    RegisterGateClasses();
    RegisterLocksClasses();
    RegisterScenesClasses();
    RegisterScreenshotClasses();
    RegisterDressupClasses();
}
