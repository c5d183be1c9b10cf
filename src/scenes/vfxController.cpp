/*
 * Each Changed method stores one choice and replays the whole effect through PlayStarFX, which
 * destroys the old effect nodes and clones new ones from the prefab lists. No reference to the
 * clones is kept: the next replay finds them by EFFECTS_TAG, so a prefab has to carry that tag for
 * its copies to be cleared. The level is not an index but the number of stars, handed to the new
 * star controller.
 */
#include "scenes/vfxController.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "scenes/starFxController.h"

void vfxController::Describe(eng::ClassBuilder<vfxController>& c) {
    c.base<eng::Behaviour>();
    c.field("starFx01Prefabs", &vfxController::starFx01Prefabs);
    c.field("starFx02Prefabs", &vfxController::starFx02Prefabs);
    c.field("starFx03Prefabs", &vfxController::starFx03Prefabs);
    c.field("starFx04Prefabs", &vfxController::starFx04Prefabs);
    c.field("starFx05Prefabs", &vfxController::starFx05Prefabs);
    c.field("DesStarFxObjs", &vfxController::DesStarFxObjs).nonSerialized();
    c.field("bgFxPrefabs", &vfxController::bgFxPrefabs);
    c.field("currentStarImage", &vfxController::currentStarImage);
    c.field("currentStarFx", &vfxController::currentStarFx);
    c.field("currentLevel", &vfxController::currentLevel);
    c.field("currentBgFx", &vfxController::currentBgFx);
    c.method("ChangedStarImage", &vfxController::ChangedStarImage);
    c.method("ChangedStarFX", &vfxController::ChangedStarFX);
    c.method("ChangedLevel", &vfxController::ChangedLevel);
    c.method("ChangedBgFx", &vfxController::ChangedBgFx);
    c.method("PlayStarFX", &vfxController::PlayStarFX);
}

// Overwrites the choices stored in the scene and plays nothing yet. Unless changed, the first
// replay uses entry 0 of starFx01Prefabs, three stars and background 1.
void vfxController::Start() {
    currentStarImage = 0;
    currentStarFx = 0;
    currentLevel = 3;
    currentBgFx = 1;
}

// Picks the prefab list, 0 for starFx01Prefabs up to 4 for starFx05Prefabs. Another value is
// stored too, and the replay then shows no stars.
void vfxController::ChangedStarImage(int32_t i) {
    currentStarImage = i;
    PlayStarFX();
}

// Picks the entry within the current list. The number is kept when the list changes, so a shorter
// list may not have it, and Clone then warns.
void vfxController::ChangedStarFX(int32_t i) {
    currentStarFx = i;
    PlayStarFX();
}

// May exceed the number of stars; starFxController then ends at its last one.
void vfxController::ChangedLevel(int32_t i) {
    currentLevel = i;
    PlayStarFX();
}

void vfxController::ChangedBgFx(int32_t i) {
    currentBgFx = i;
    PlayStarFX();
}

// An index past the list is a content mistake: said once per replay, and the effect skipped.
eng::SceneNode* vfxController::Clone(const std::vector<eng::Ref<eng::SceneNode>>& list, int32_t index,
                                     const char* what) {
    // The range tests come first, so the last one never reads outside the list. An unset entry
    // counts as missing too.
    if (index < 0 || size_t(index) >= list.size() || !list[size_t(index)]) {
        eng::Log::Warning("vfxController on " + Node()->Path() + ": no " + what + " " +
                          std::to_string(index) + " (" + std::to_string(list.size()) + " in the list)");
        return nullptr;
    }
    return eng::World::Current().Instantiate(*list[size_t(index)]);
}

void vfxController::PlayStarFX() {
    eng::World& world = eng::World::Current();
    DesStarFxObjs.clear();
    // Clearing comes before cloning, because new copies carrying the tag would otherwise be found
    // and destroyed with the old ones.
    for (eng::SceneNode* n : world.FindAllWithTag(EFFECTS_TAG)) {
        DesStarFxObjs.emplace_back(n);
        world.Destroy(n);
    }
    // 0 stands for no background, so entry 0 of the list is never used and the 1 set in Start is
    // the second entry.
    if (currentBgFx != 0)
        Clone(bgFxPrefabs, currentBgFx, "background effect");
    const std::vector<eng::Ref<eng::SceneNode>>* families[] = {
        &starFx01Prefabs, &starFx02Prefabs, &starFx03Prefabs, &starFx04Prefabs, &starFx05Prefabs};
    // Guards the index into `families`. By now the old effects are destroyed and the background is
    // placed, so only the stars are left out.
    if (currentStarImage < 0 || currentStarImage > 4)
        return;
    // Without a new copy the static reference could still name an older controller, which must not
    // receive the count.
    if (!Clone(*families[currentStarImage], currentStarFx, "star effect"))
        return;
    // The copy's controller woke while it was made, so it is the one that gets the count.
    if (auto* stars = starFxController::myStarFxController.Get())
        stars->ea = currentLevel;
}
