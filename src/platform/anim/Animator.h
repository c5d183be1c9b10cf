#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Behaviour.h"

namespace eng {

// Plays a state machine of clips from a content/anim/*.json controller on its node
// and the nodes beneath it. Advanced by game time in its own Update: the current
// state's clip moves on, its events fire, at most one transition is taken, and the
// pose of the (new) current state is written. Enabling it starts again from the
// default state; parameters keep their values.
class Animator : public Behaviour {
    ENG_CLASS(Animator)
  public:
    static void Describe(ClassBuilder<Animator>& c);

    std::string controller; // content path, e.g. "anim/LockMarker.json"

    // Unknown names and wrong kinds are ignored with one warning per animator and
    // name. Without a controller the values are kept as they are given.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    // Set until a transition that tests it is taken.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // Jumps to a state at its start, without a transition.
    void Play(const std::string& state);
    // The current state, "" before the first frame or without a controller.
    std::string CurrentState() const;
    bool IsInState(const std::string& state) const { return CurrentState() == state; }
    // Seconds into the current state's clip (wrapped when it loops).
    float StateTime() const { return time; }
    // The loaded controller, or null when `controller` is empty or broken.
    const AnimatorController* Controller() const;

    // Where controller paths are looked up; default: the source tree's content/.
    static void SetContentFolder(std::string folder);
    static std::string ContentFolder();
    // Forgets loaded controllers, so edited files are read again.
    static void ClearCache();

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    enum class Kind { Bool, Float, Trigger };
    const AnimatorController* Loaded() const;
    bool Param(const std::string& name, Kind kind, int& index) const;
    void Enter(int state);
    void Advance(float dt);
    void FireEvents(const AnimClip& clip, float from, float to, bool inclusive);
    bool ConditionsHold(const AnimTransition& t) const;
    void TakeTransitions();
    void ApplyPose();
    void WarnOnce(const std::string& key, const std::string& text) const;

    // Loaded on first use, so other behaviours may set parameters before this one wakes.
    mutable std::shared_ptr<const AnimatorController> ctl;
    mutable std::string loadedPath;
    mutable std::vector<float> values;  // by parameter index
    std::map<std::string, float> loose; // without a controller
    mutable int state = -1;             // -1: none yet; reset when the controller is (re)loaded
    float time = 0;                     // within the clip
    float elapsed = 0;                  // since the state was entered, scaled by its speed
    bool fresh = false;                 // no time has passed in this state yet: events at 0 are due
    mutable unsigned entries = 0; // state entries and reloads, so events stop when a handler changes either
    mutable std::set<std::string> warned;
};

} // namespace eng
