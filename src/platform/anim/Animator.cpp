/*
 * Runs a clip state machine on a scene node. Parsed controllers sit in one process-wide cache,
 * while each animator holds its own parameter values, current state and clocks. Public calls go
 * through Loaded(), which compares the path text and resets the animator when it changed, so
 * assigning `controller` takes effect at the next call. Update then drives the rest in a fixed
 * order: Advance moves the clock and fires events, TakeTransitions may change the state, and
 * ApplyPose writes the result. Event handlers can re-enter the animator, so the `entries` counter
 * tells the running loops that their state is gone.
 */
#include "platform/anim/Animator.h"

#include "platform/scene/ContentFile.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace eng {
namespace {

// A frame longer than this many loops of a clip skips the events of the rest.
constexpr int MAX_WRAPS_PER_FRAME = 64;

// One instance shared by all animators, so many nodes using the same controller parse it once and
// hold the same object.
struct Shared {
    std::string folder = DRESSUP_SOURCE_DIR "/content";
    // By full path; null for files that failed, so their errors are logged once.
    std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    std::set<std::string> warned; // content problems, once per controller and what
};

Shared& S() {
    static Shared shared;
    return shared;
}

// The key decides what counts as a repeat, not the text. Animators sharing a controller therefore
// share one warning, even though the text names a particular node.
void WarnContentOnce(const std::string& key, const std::string& text) {
    if (S().warned.insert(key).second)
        Log::Warning(text);
}

Vec3 Sample(const AnimTrack& track, float t) {
    const auto& keys = track.keys;
    if (t <= keys.front().time)
        return keys.front().value;
    if (t >= keys.back().time)
        return keys.back().value;
    // Finds the first key later than t. The two returns above keep it from being the beginning or
    // the end, so both neighbours exist. When two keys share the time t, the later one in the list
    // is the left neighbour, which makes an instant jump.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
    const AnimKey& a = *(next - 1);
    const AnimKey& b = *next;
    // Active steps at its keys instead of blending: with 0 at 0 s and 1 at 1 s it stays 0 until 1
    // s. A blended 0.1 would already count as on in ApplyPose, which tests for non-zero.
    if (track.property == AnimProperty::Active || b.time <= a.time)
        return a.value;
    return Vec3::Lerp(a.value, b.value, (t - a.time) / (b.time - a.time));
}

// The alpha of whatever draws the node: every component with a colour field named
// "color" (sprite renderers, UI images and texts), found through the registry.
void SetAlpha(SceneNode& node, float alpha) {
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* c = node.GetComponentAt(i);
        const FieldInfo* f = c->GetTypeInfo().FindField("color");
        if (f && f->Kind() == FieldKind::Color)
            static_cast<Color*>(f->Address(*c))->a = alpha;
    }
}

// Uses the same test as SetAlpha, so it is false exactly when SetAlpha would change nothing.
bool HasColor(const SceneNode& node) {
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        const FieldInfo* f = node.GetComponentAt(i)->GetTypeInfo().FindField("color");
        if (f && f->Kind() == FieldKind::Color)
            return true;
    }
    return false;
}

const char* KindName(AnimParamType t) {
    switch (t) {
    case AnimParamType::Bool:
        return "bool";
    case AnimParamType::Float:
        return "float";
    case AnimParamType::Trigger:
        return "trigger";
    }
    return "?";
}

} // namespace

// Methods registered here can be found by name, which is how FireEvents looks up its receivers, so
// a clip's event can name SetTrigger or Play.
void Animator::Describe(ClassBuilder<Animator>& c) {
    c.base<Behaviour>();
    c.field("controller", &Animator::controller);
    c.method("SetTrigger", &Animator::SetTrigger);
    c.method("ResetTrigger", &Animator::ResetTrigger);
    c.method("Play", &Animator::Play);
}

void Animator::SetContentFolder(std::string folder) {
    S().folder = std::move(folder);
    ClearCache();
}

std::string Animator::ContentFolder() {
    return S().folder;
}

// Animators that already loaded a controller keep it through their own shared pointer. They come
// back to the cache when their path changes.
void Animator::ClearCache() {
    S().cache.clear();
    S().warned.clear();
}

const AnimatorController* Animator::Controller() const {
    return Loaded();
}

const AnimatorController* Animator::Loaded() const {
    if (controller == loadedPath)
        return ctl.get();
    // The path is recorded before loading, so a path that fails is not tried again on each call;
    // it just returns null until `controller` changes.
    loadedPath = controller;
    ctl.reset();
    values.clear();
    state = -1;
    // Event loops that are still running compare this counter and stop, because their state index
    // belongs to the previous controller.
    ++entries;
    if (controller.empty())
        return nullptr;
    const std::string inside = ContentFile::Normalize(controller);
    if (inside.empty()) {
        Log::Error(controller + ": not a path inside the content folder");
        return nullptr;
    }
    std::string full = S().folder + "/" + inside;
    auto it = S().cache.find(full);
    if (it == S().cache.end()) {
        auto parsed = AnimatorController::Load(S().folder, inside);
        for (auto& e : parsed.errors)
            Log::Error(e.ToString());
        it = S().cache.emplace(full, parsed.controller).first;
    }
    ctl = it->second;
    // Values are indexed like the controller's parameters, so they are rebuilt from its defaults;
    // those set under a previous controller are gone.
    if (ctl)
        for (auto& p : ctl->parameters)
            values.push_back(p.defaultValue);
    return ctl.get();
}

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
    if (warned.insert(key).second)
        Log::Warning(text);
}

// Turns a name into an index into `values`. It fails both without a controller and for a bad name
// or kind, so callers that keep loose values ask Loaded() again to tell these apart.
bool Animator::Param(const std::string& name, Kind kind, int& index) const {
    const AnimatorController* c = Loaded();
    if (!c)
        return false;
    index = c->FindParameter(name);
    std::string where = "Animator on " + (Node() ? Node()->Path() : std::string("?"));
    if (index < 0) {
        WarnOnce("?" + name, where + " has no parameter \"" + name + "\" (" + c->file + ")");
        return false;
    }
    AnimParamType t = c->parameters[size_t(index)].type;
    // Float must match float exactly. Bool access also accepts a trigger, but trigger access
    // refuses a bool: SetBool on a trigger works, SetTrigger on a bool warns.
    bool fits = (kind == Kind::Float) == (t == AnimParamType::Float) &&
                (kind != Kind::Trigger || t == AnimParamType::Trigger);
    if (!fits) {
        WarnOnce("!" + name, where + ": parameter \"" + name + "\" is a " + KindName(t));
        return false;
    }
    return true;
}

void Animator::SetBool(const std::string& name, bool value) {
    int i;
    if (Param(name, Kind::Bool, i))
        values[size_t(i)] = value ? 1 : 0;
    else if (!Loaded())
        loose[name] = value ? 1 : 0;
}

bool Animator::GetBool(const std::string& name) const {
    int i;
    if (Param(name, Kind::Bool, i))
        return values[size_t(i)] != 0;
    if (Loaded())
        return false;
    auto it = loose.find(name);
    return it != loose.end() && it->second != 0;
}

void Animator::SetFloat(const std::string& name, float value) {
    int i;
    if (Param(name, Kind::Float, i))
        values[size_t(i)] = value;
    else if (!Loaded())
        loose[name] = value;
}

float Animator::GetFloat(const std::string& name) const {
    int i;
    if (Param(name, Kind::Float, i))
        return values[size_t(i)];
    if (Loaded())
        return 0;
    auto it = loose.find(name);
    return it != loose.end() ? it->second : 0;
}

// Setting it twice before a transition still counts once, since the value is just 1. Without a
// controller the call is dropped, unlike SetBool and SetFloat, which store a loose value.
void Animator::SetTrigger(const std::string& name) {
    int i;
    if (Param(name, Kind::Trigger, i))
        values[size_t(i)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    int i;
    if (Param(name, Kind::Trigger, i))
        values[size_t(i)] = 0;
}

// Playing the state that is already current restarts it, since Enter resets both clocks.
void Animator::Play(const std::string& stateName) {
    const AnimatorController* c = Loaded();
    if (!c)
        return;
    int s = c->FindState(stateName);
    if (s < 0)
        return WarnOnce("#" + stateName, c->file + " has no state \"" + stateName + "\"");
    Enter(s);
}

std::string Animator::CurrentState() const {
    const AnimatorController* c = Loaded();
    return c && state >= 0 ? c->states[size_t(state)].name : std::string();
}

void Animator::OnEnable() {
    if (const AnimatorController* c = Loaded())
        Enter(c->defaultState);
}

void Animator::Update() {
    const AnimatorController* c = Loaded();
    if (!c)
        return;
    // The state is -1 after a load, for example when `controller` was assigned while the animator
    // was already enabled and OnEnable does not run again.
    if (state < 0)
        Enter(c->defaultState);
    Ref<Animator> self(this);
    auto keep = ctl; // a handler may change `controller`; the clip being played stays valid
    Advance(Time::deltaTime());
    // `self` is tested first because a destroyed animator has no `ctl` to read. After a reload the
    // state may be -1, which the two steps below would use as an index.
    if (!self || keep != ctl)
        return;
    TakeTransitions();
    ApplyPose();
}

void Animator::Enter(int s) {
    state = s;
    time = 0;
    elapsed = 0;
    fresh = true;
    ++entries;
}

void Animator::Advance(float dt) {
    const AnimState& st = ctl->states[size_t(state)];
    // Without a clip there is no position or event; `elapsed` still counts.
    if (st.clip < 0) {
        elapsed += dt * st.speed;
        fresh = false;
        return;
    }
    const AnimClip& clip = ctl->clips[size_t(st.clip)];
    // The parameter places the clip directly: 0.25 on a 2 s clip gives 0.5 s. Frame time and speed
    // are ignored, and no events fire.
    if (st.timeParameter >= 0) {
        time = elapsed = Clamp01(values[size_t(st.timeParameter)]) * clip.length;
        fresh = false;
        return;
    }
    float d = dt * st.speed;
    elapsed += d;
    // Read and cleared before events fire, because a handler may enter another state and set
    // `fresh` again for it.
    bool inclusive = fresh;
    fresh = false;
    float from = time, to = time + d;
    // The clock stops at the clip's end. On later frames the range is empty and exclusive, so an
    // event at the end does not fire again, while `elapsed` keeps growing.
    if (!clip.loop) {
        time = std::min(to, clip.length);
        FireEvents(clip, from, time, inclusive);
        return;
    }
    Ref<Animator> self(this);
    unsigned entered = entries;
    // Fires lap by lap so no event is skipped on a long frame. On a 1 s clip at 0.75 with 1.5 s to
    // add, it fires (0.75, 1], then [0, 1], then [0, 0.25] below.
    for (int wraps = 0; to > clip.length; ++wraps) {
        if (wraps == MAX_WRAPS_PER_FRAME) {
            to = std::fmod(to, clip.length);
            from = 0;
            break;
        }
        time = clip.length;
        FireEvents(clip, from, clip.length, inclusive);
        // Returns without writing `time`, which now belongs to the state that the handler entered.
        if (!self || entries != entered)
            return;
        from = 0;
        to -= clip.length;
        inclusive = true; // a new lap: events at 0 are due again
    }
    time = to;
    FireEvents(clip, from, to, inclusive);
}

// Calls the events in (from, to], or [from, to] at the start of a state or lap, on
// the components of the animator's own node, as a broadcast to that node alone.
void Animator::FireEvents(const AnimClip& clip, float from, float to, bool inclusive) {
    Ref<Animator> self(this);
    unsigned entered = entries;
    // Relies on the parser having sorted the events by time, so the first one past the range ends
    // the loop.
    for (const AnimEvent& ev : clip.events) {
        if (ev.time > to)
            break;
        if (ev.time < from || (ev.time == from && !inclusive))
            continue;
        SceneNode* node = Node();
        // Receivers are collected before the first call, because a handler may add or remove
        // components while the list is being walked.
        std::vector<Ref<Component>> targets;
        for (size_t i = 0; i < node->ComponentCount(); ++i)
            if (node->GetComponentAt(i)->GetTypeInfo().FindMethod(ev.method))
                targets.emplace_back(node->GetComponentAt(i));
        if (targets.empty())
            WarnOnce("@" + ev.method, "Animation event " + ev.method + " of " + ctl->file +
                                          " has no receiver on " + node->Path());
        for (auto& ref : targets) {
            Component* c = ref.Get();
            if (!c)
                continue;
            CallResult r;
            GuardedCall(ev.method.c_str(), [&] { r = TypeInfo::Call(c, ev.method, ev.arg); });
            if (!r.Ok())
                Log::Error(r.message);
        }
        // A handler may destroy this animator or move it to another state.
        if (!self || entries != entered)
            return;
    }
}

// All conditions must hold. An empty list holds too, which lets a transition with just an exit
// time pass.
bool Animator::ConditionsHold(const AnimTransition& t) const {
    for (const AnimCondition& c : t.conditions) {
        float v = values[size_t(c.parameter)];
        switch (c.op) {
        case AnimConditionOp::IsTrue:
        case AnimConditionOp::Trigger:
            if (v == 0)
                return false;
            break;
        case AnimConditionOp::IsFalse:
            if (v != 0)
                return false;
            break;
        case AnimConditionOp::Greater:
            // Written as a negated comparison so that a NaN value fails the condition, as it does
            // for Less.
            if (!(v > c.threshold))
                return false;
            break;
        case AnimConditionOp::Less:
            if (!(v < c.threshold))
                return false;
            break;
        }
    }
    return true;
}

void Animator::TakeTransitions() {
    const AnimState& st = ctl->states[size_t(state)];
    float length = st.clip >= 0 ? ctl->clips[size_t(st.clip)].length : 0;
    // Exit times are measured in clip lengths and keep counting over laps: 3 s on a 2 s loop is
    // 1.5. Without a clip, or with a zero length, it reads 1, so exit times up to 1 pass at once.
    float played = length > 0 ? elapsed / length : 1;
    // The first transition that passes wins, so their order in the file is their priority.
    for (const AnimTransition& t : st.transitions) {
        if (t.exitTime && played < *t.exitTime)
            continue;
        if (!ConditionsHold(t))
            continue;
        // Triggers are used up here and not while testing, so one that waits for an exit time
        // stays set.
        for (const AnimCondition& c : t.conditions)
            if (c.op == AnimConditionOp::Trigger)
                values[size_t(c.parameter)] = 0;
        Enter(t.target);
        // Reads the time parameter at once, so this frame's pose does not show the clip's start.
        // Other states begin at time 0 and fire their events at 0 on the next Update.
        if (ctl->states[size_t(state)].timeParameter >= 0)
            Advance(0);
        return;
    }
}

void Animator::ApplyPose() {
    const AnimState& st = ctl->states[size_t(state)];
    // A state without a clip leaves the nodes in the pose they last had.
    if (st.clip < 0)
        return;
    const AnimClip& clip = ctl->clips[size_t(st.clip)];
    SceneNode* self = Node();
    // A clip of a few poses a second holds each pose: the frames between change nothing, so
    // nothing is drawn for them.
    const float at = clip.fps > 0 ? std::floor(time * clip.fps) / clip.fps : time;
    for (const AnimTrack& track : clip.tracks) {
        SceneNode* target = track.path.empty() ? self : self->Find(track.path);
        if (!target) {
            WarnContentOnce(ctl->file + "|" + track.path, "Animation " + ctl->file + " clip " + clip.name +
                                                              ": no node " + track.path + " under " +
                                                              self->Path());
            continue;
        }
        Vec3 v = Sample(track, at);
        switch (track.property) {
        // Two-number keys carry no z, so the node keeps its own depth.
        case AnimProperty::Position:
            if (!track.hasZ)
                v.z = target->GetLocalPosition().z;
            target->SetLocalPosition(v);
            break;
        case AnimProperty::Scale:
            if (!track.hasZ)
                v.z = target->GetLocalScale().z;
            target->SetLocalScale(v);
            break;
        case AnimProperty::Rotation:
            target->SetLocalRotation(v.x);
            break;
        case AnimProperty::Alpha:
            if (!HasColor(*target))
                WarnContentOnce(ctl->file + "|alpha|" + track.path, "Animation " + ctl->file + " clip " +
                                                                        clip.name + ": " + target->Path() +
                                                                        " has nothing with a colour to fade");
            SetAlpha(*target, v.x);
            break;
        case AnimProperty::Active:
            target->SetActive(v.x != 0);
            break;
        }
    }
}

} // namespace eng
