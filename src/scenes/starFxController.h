#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneSingleton.h"

// Reveals star nodes one after another at a fixed interval, like a rating being
// awarded: the first `delay` seconds after the start, the last one `delay` before the
// end of the sequence. The down-arrow key starts it again.
class starFxController : public eng::Behaviour {
    ENG_CLASS(starFxController)
  public:
    static void Describe(eng::ClassBuilder<starFxController>& c);

    std::vector<eng::Ref<eng::SceneNode>> starFX; // revealed in order; Reset hides the first three
    int32_t ea = 3;                               // how many to reveal
    int32_t currentEa = 0;
    float delay = 0.5f;
    float currentDelay = 0;
    bool isEnd = false;
    // Each reveal plays the sparkle (the stars a child earns).
    bool sparkle = false;

    static inline eng::SceneSingleton<starFxController> myStarFxController; // the one that woke last

    void Reset();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
