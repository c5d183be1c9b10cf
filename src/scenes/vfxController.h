#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneNode.h"

// Chooses which star effect and which background effect to show, for content authors
// trying them out: each Changed... operation sets one choice and plays them again.
class vfxController : public eng::Behaviour {
    ENG_CLASS(vfxController)
  public:
    static void Describe(eng::ClassBuilder<vfxController>& c);

    static constexpr const char* EFFECTS_TAG = "Effects"; // every node a replay removes

    std::vector<eng::Ref<eng::SceneNode>> starFx01Prefabs, starFx02Prefabs, starFx03Prefabs, starFx04Prefabs,
        starFx05Prefabs;
    std::vector<eng::Ref<eng::SceneNode>> DesStarFxObjs;
    std::vector<eng::Ref<eng::SceneNode>> bgFxPrefabs; // index 0: none

    int32_t currentStarImage = 0; // family, 0..4
    int32_t currentStarFx = 0;    // effect within the family
    int32_t currentLevel = 3;     // stars to reveal
    int32_t currentBgFx = 1;

    void ChangedStarImage(int32_t i);
    void ChangedStarFX(int32_t i);
    void ChangedLevel(int32_t i);
    void ChangedBgFx(int32_t i);
    void PlayStarFX();

  protected:
    void Start() override;

  private:
    eng::SceneNode* Clone(const std::vector<eng::Ref<eng::SceneNode>>& list, int32_t index, const char* what);
};
