#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/StepRoutine.h"

namespace eng {

// Names one routine started on a behaviour, for a field to keep the routine it started: asks
// nothing of the routine and outlives it. An empty one names none.
struct RoutineRef {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
};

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

    // Takes over a routine that has already run to its first wait. The reference is empty when
    // the routine ended before it.
    RoutineRef StartRoutine(StepRoutine routine);
    // True while the routine started as `ref` on this behaviour is neither over nor stopped.
    bool IsRunning(RoutineRef ref) const;
    void StopAllRoutines();
    size_t RunningRoutineCount() const;

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Does nothing, and notes it: the frame loop stops calling it on this behaviour.
    virtual void Update() { updatesNothing = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class World;
    struct RoutineEntry {
        StepRoutine routine;
        bool cancelled = false;
        unsigned long long id = 0;
    };
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledNotified = false; // OnEnable ran and OnDisable has not yet
    bool destroyed = false;       // OnDestroy ran
    bool updatesNothing = false;  // its class does not override Update
    int resuming = 0;             // inside one of its routines: stopping must wait
    std::vector<RoutineEntry> routines;
    unsigned long long lastRoutineId = 0;
};

} // namespace eng
