#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/SceneSingleton.h"

// Batches the release of unused pictures: any number of requests between two checks,
// which come at most every half second of game time, make one release. The first one
// to start stays for the whole run.
class DynamicUnloader : public eng::Behaviour {
    ENG_CLASS(DynamicUnloader)
  public:
    static void Describe(eng::ClassBuilder<DynamicUnloader>& c);

    static constexpr float checkDelay = 0.5f;

    static void ConfirmNeedUnload() { needUnload = true; }
    // For tests and dumps.
    static bool NeedsUnload() { return needUnload; }
    static DynamicUnloader* Registered() { return _inst.Get(); }
    static void ResetForTests();

  protected:
    void Start() override;
    void Update() override;

  private:
    static inline bool needUnload = false;
    static inline eng::SceneSingleton<DynamicUnloader> _inst;
    float lastCheck = 0;
};
