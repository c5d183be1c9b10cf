#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/StepRoutine.h"

namespace eng {

// A component with an enabled flag and the lifecycle hooks, which the frame loop
// calls in this order: Awake (once, when its node is first active in a running
// scene, also during a clone), OnEnable, Start (once, before its first Update),
// Update (each frame), OnDisable, OnDestroy.
class Behaviour : public Component {
    ENG_CLASS(Behaviour)
  public:
    static void Describe(ClassBuilder<Behaviour>& c);

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;
    bool IsAwake() const { return awoken; }

    // Takes over a routine that has already run to its first wait.
    void StartRoutine(StepRoutine routine);
    void StopAllRoutines();
    size_t RunningRoutineCount() const;

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class World;
    struct RoutineEntry {
        StepRoutine routine;
        bool cancelled = false;
    };
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledNotified = false; // OnEnable ran and OnDisable has not yet
    bool destroyed = false;       // OnDestroy ran
    int resuming = 0;             // inside one of its routines: stopping must wait
    std::vector<RoutineEntry> routines;
};

} // namespace eng
