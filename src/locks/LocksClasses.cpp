/*
 * Makes the lock behaviours known to the class registry, with the advertising classes they build
 * on registered first.
 */
#include "locks/LocksClasses.h"

#include "ads/AdsClasses.h"
#include "locks/LoadingReward.h"
#include "locks/LockItemScript.h"
#include "locks/Locking.h"

void RegisterLocksClasses() {
    RegisterAdsClasses();
    eng::ClassRegistry::Register<Locking>();
    eng::ClassRegistry::Register<LockItemScript>();
    eng::ClassRegistry::Register<LoadingReward>();
}
