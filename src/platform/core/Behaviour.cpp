/*
 * Keeps a behaviour's enabled flag and its list of running routines. Changes of the flag are
 * passed to the current World, when there is one. Routines are stored here under increasing ids,
 * and stopping them depends on whether one is being resumed at that moment.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/World.h"

namespace eng {

void Behaviour::Describe(ClassBuilder<Behaviour>& c) {
    c.base<Component>();
    c.field("enabled", &Behaviour::enabled);
}

void Behaviour::SetEnabled(bool on) {
    if (on == enabled)
        return;
    // Set before the World is told, so that its handler already reads the new value.
    enabled = on;
    if (World::HasCurrent())
        World::Current().OnBehaviourEnabledChanged(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled && Node() && Node()->IsActiveInHierarchy();
}

RoutineRef Behaviour::StartRoutine(StepRoutine routine) {
    if (routine.Done()) {
        // A routine that is already over is not stored, so a failure in its first step has to be
        // raised here or it would be lost.
        GuardedCall("routine", [&] { routine.RethrowIfFailed(); });
        return {};
    }
    if (destroyed)
        return {}; // it ends with its behaviour
    // Ids are incremented before use, so the first is 1 and 0 stays free for the empty reference.
    routines.push_back({std::move(routine), false, ++lastRoutineId});
    return {lastRoutineId};
}

bool Behaviour::IsRunning(RoutineRef ref) const {
    for (auto& r : routines)
        if (r.id == ref.id)
            return ref && !r.cancelled && !r.routine.Done();
    return false;
}

void Behaviour::StopAllRoutines() {
    if (resuming > 0) {
        // One of them is running right now; it is dropped once it yields.
        for (auto& r : routines)
            r.cancelled = true;
        return;
    }
    // Destroys the stored routines at once, which is possible only because none of them is on the
    // call stack.
    routines.clear();
}

size_t Behaviour::RunningRoutineCount() const {
    size_t n = 0;
    for (auto& r : routines)
        if (!r.cancelled && !r.routine.Done())
            ++n;
    return n;
}

} // namespace eng
