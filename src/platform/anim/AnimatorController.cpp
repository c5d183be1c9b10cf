/*
 * Turns a controller's JSON into the indexed form that Animator plays. Load reads the file and
 * Parse walks it in dependency order: parameters, clips, state names, then state bodies, so that
 * names can be resolved to vector positions as they are met. Problems are collected in one Reader,
 * each with a JSON pointer, and parsing goes on where it can, so one run reports several mistakes.
 * A single error means no controller at all, which is why Animator can use the stored indexes
 * without checking them.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/core/JsonText.h"
#include "platform/core/SafeFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace eng {
namespace {

using nlohmann::json;

// What a missing member reads as. A reference to it, never `cond ? doc[k] : json()`: that copies the
// member, and a copy of outside JSON recurses as deep as the file nests.
const json& Member(const json& object, const char* key) {
    // Static, so the returned reference stays valid after the call. It holds JSON null, which
    // fails the callers' type checks and is reported as "found null".
    static const json missing;
    auto it = object.find(key);
    return it == object.end() ? missing : *it;
}

// One pointer token, with "~" and "/" escaped.
std::string Escape(const std::string& token) {
    // The pointer for "walk/left" prints as "/walk~1left"; dropping the first character leaves
    // "walk~1left", ready to be joined by At.
    return (json::json_pointer() / token).to_string().substr(1);
}

// Collects errors with the JSON pointer of the value they are about.
class Reader {
  public:
    explicit Reader(std::string f) : file(std::move(f)) {}
    ContentErrors errors;

    // Records the problem and carries on. Whether to stop is up to the caller, but one entry is
    // enough for Parse to return no controller.
    void Error(const std::string& pointer, const std::string& message) {
        errors.push_back({file, pointer, message});
    }
    // Builds paths such as "/clips/Walk/tracks/0", with the key escaped so that a slash in a name
    // does not look like another level.
    static std::string At(const std::string& pointer, const std::string& key) {
        return pointer + "/" + Escape(key);
    }
    static std::string At(const std::string& pointer, size_t index) {
        return pointer + "/" + std::to_string(index);
    }

    // The caller works out `ok`; this adds the message, such as "expected a number, found string",
    // and hands the result back so that it can guard the next step.
    bool Expect(const json& v, bool ok, const std::string& pointer, const char* what) {
        if (!ok)
            Error(pointer, std::string("expected ") + what + ", found " + v.type_name());
        return ok;
    }
    // On failure `out` keeps its value, so a caller's default survives a bad member. Whole numbers
    // are accepted too.
    bool Number(const json& v, const std::string& pointer, float& out) {
        if (!Expect(v, v.is_number(), pointer, "a number"))
            return false;
        out = v.get<float>();
        return true;
    }
    bool Text(const json& v, const std::string& pointer, std::string& out) {
        if (!Expect(v, v.is_string(), pointer, "text"))
            return false;
        out = v.get<std::string>();
        return true;
    }
    // Rejects keys the format does not know, so a misspelt one is not silently ignored.
    void OnlyKeys(const json& obj, const std::string& pointer, std::initializer_list<const char*> allowed) {
        // Does not stop at the first unknown key, so several misspelt ones are reported together.
        for (auto& item : obj.items()) {
            const std::string& k = item.key();
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; }))
                Error(At(pointer, k), "unknown key");
        }
    }

  private:
    std::string file;
};

// Matching is exact, including case, and `out` is left alone when nothing matches.
bool ParseProperty(const std::string& name, AnimProperty& out) {
    static const std::pair<const char*, AnimProperty> names[] = {{"position", AnimProperty::Position},
                                                                 {"scale", AnimProperty::Scale},
                                                                 {"rotation", AnimProperty::Rotation},
                                                                 {"alpha", AnimProperty::Alpha},
                                                                 {"active", AnimProperty::Active}};
    for (auto& [n, p] : names)
        if (name == n)
            return out = p, true;
    return false;
}

// Adds one key to the track, or reports why not and leaves it out. `index` is the key's place in
// the file, which may be ahead of the number of keys kept.
void ParseKey(Reader& r, const json& key, const std::string& at, AnimTrack& track, size_t index) {
    if (!r.Expect(key, key.is_array() && key.size() == 2, at, "a pair [time, value]"))
        return;
    AnimKey k;
    if (!r.Number(key[0], Reader::At(at, 0), k.time))
        return;
    const json& v = key[1];
    const std::string vat = Reader::At(at, 1);
    // The property decides the shape of the value, so ParseClip has to set it on the track before
    // any key is read.
    switch (track.property) {
    case AnimProperty::Position:
    case AnimProperty::Scale: {
        bool shape = v.is_array() && (v.size() == 2 || v.size() == 3) &&
                     std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); });
        if (!r.Expect(v, shape, vat, "an array of 2 or 3 numbers"))
            return;
        bool hasZ = v.size() == 3;
        // The first key settles whether the track has z, and the later ones must agree. ApplyPose
        // reads one flag for the whole track, so a mix could not be played.
        if (index > 0 && hasZ != track.hasZ)
            return r.Error(vat, "every key of a track needs the same count of numbers");
        track.hasZ = hasZ;
        // The 0 is a filler for two-number keys; ApplyPose replaces it with the node's own z.
        k.value = {v[0].get<float>(), v[1].get<float>(), hasZ ? v[2].get<float>() : 0};
        break;
    }
    case AnimProperty::Rotation:
    case AnimProperty::Alpha:
        // Single values travel in x, where ApplyPose picks them up for rotation and alpha.
        if (!r.Number(v, vat, k.value.x))
            return;
        break;
    case AnimProperty::Active:
        if (!r.Expect(v, v.is_boolean(), vat, "true or false"))
            return;
        k.value.x = v.get<bool>() ? 1 : 0;
        break;
    }
    // Sample searches the keys by halving, which needs them in order. Equal times are allowed: two
    // keys at 1 s make the value jump there.
    if (!track.keys.empty() && k.time < track.keys.back().time)
        return r.Error(Reader::At(at, 0), "keys must be in time order");
    track.keys.push_back(k);
}

// Reads tracks and events first, because the clip's length is derived from the latest of them and
// then checked against an explicit "length".
void ParseClip(Reader& r, const std::string& name, const json& c, const std::string& at, AnimClip& clip) {
    clip.name = name;
    if (!r.Expect(c, c.is_object(), at, "an object"))
        return;
    r.OnlyKeys(c, at, {"length", "loop", "fps", "tracks", "events"});
    float end = 0;
    if (c.contains("tracks")) {
        const json& tracks = c["tracks"];
        const std::string tat = Reader::At(at, "tracks");
        if (r.Expect(tracks, tracks.is_array(), tat, "an array"))
            for (size_t i = 0; i < tracks.size(); ++i) {
                const json& t = tracks[i];
                const std::string at_i = Reader::At(tat, i);
                if (!r.Expect(t, t.is_object(), at_i, "an object"))
                    continue;
                r.OnlyKeys(t, at_i, {"path", "property", "keys"});
                AnimTrack track;
                // Without a "path" the track's path is left empty, which ApplyPose takes as the
                // animator's own node.
                if (t.contains("path") && !r.Text(t["path"], Reader::At(at_i, "path"), track.path))
                    continue;
                std::string prop;
                if (!t.contains("property")) {
                    r.Error(at_i, "missing \"property\"");
                    continue;
                }
                if (!r.Text(t["property"], Reader::At(at_i, "property"), prop))
                    continue;
                if (!ParseProperty(prop, track.property)) {
                    r.Error(Reader::At(at_i, "property"),
                            "unknown property \"" + prop + "\" (position, scale, rotation, alpha or active)");
                    continue;
                }
                // A missing "keys" reads as null and so gets the same error as a wrong type or an
                // empty array.
                const json& keys = Member(t, "keys");
                if (!r.Expect(keys, keys.is_array() && !keys.empty(), Reader::At(at_i, "keys"),
                              "a non-empty array of keys"))
                    continue;
                for (size_t k = 0; k < keys.size(); ++k)
                    ParseKey(r, keys[k], Reader::At(Reader::At(at_i, "keys"), k), track, k);
                // Keys are kept in time order, so the last one is also the latest.
                if (!track.keys.empty())
                    end = std::max(end, track.keys.back().time);
                clip.tracks.push_back(std::move(track));
            }
    }
    if (c.contains("events")) {
        const json& events = c["events"];
        const std::string eat = Reader::At(at, "events");
        if (r.Expect(events, events.is_array(), eat, "an array"))
            for (size_t i = 0; i < events.size(); ++i) {
                const json& e = events[i];
                const std::string at_i = Reader::At(eat, i);
                if (!r.Expect(e, e.is_object(), at_i, "an object"))
                    continue;
                r.OnlyKeys(e, at_i, {"time", "call", "arg"});
                AnimEvent ev;
                if (!e.contains("time") || !e.contains("call")) {
                    r.Error(at_i, "an event needs \"time\" and \"call\"");
                    continue;
                }
                if (!r.Number(e["time"], Reader::At(at_i, "time"), ev.time))
                    continue;
                if (!r.Text(e["call"], Reader::At(at_i, "call"), ev.method))
                    continue;
                if (e.contains("arg")) {
                    const json& a = e["arg"];
                    // Integers are tested before numbers in general, because is_number is true for
                    // both: 3 is passed as an Int and 3.0 as a Float.
                    if (a.is_boolean())
                        ev.arg = MethodArg::Bool(a.get<bool>());
                    else if (a.is_number_integer())
                        ev.arg = MethodArg::Int(a.get<int32_t>());
                    else if (a.is_number())
                        ev.arg = MethodArg::Float(a.get<float>());
                    else if (a.is_string())
                        ev.arg = MethodArg::Text(a.get<std::string>());
                    else
                        r.Error(Reader::At(at_i, "arg"),
                                std::string("expected a bool, number or text, found ") + a.type_name());
                }
                // An event after the last key lengthens the clip, so that playing it through
                // reaches the event.
                end = std::max(end, ev.time);
                clip.events.push_back(std::move(ev));
            }
        // Events may stand in any order in the file, but FireEvents stops at the first one past
        // its range. The stable sort keeps file order for events at the same time.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    }
    clip.length = end;
    if (c.contains("length")) {
        float length = 0;
        if (r.Number(c["length"], Reader::At(at, "length"), length)) {
            // A given length may extend the clip but not cut it. With the last key at 1.2 s, 1.5
            // holds the final pose for another 0.3 s, while 1.0 is an error.
            if (length < end)
                r.Error(Reader::At(at, "length"), "shorter than the clip's last key or event");
            else
                clip.length = length;
        }
    }
    if (c.contains("loop") &&
        r.Expect(c["loop"], c["loop"].is_boolean(), Reader::At(at, "loop"), "true or false"))
        clip.loop = c["loop"].get<bool>();
    // Advance wraps by subtracting the length, which would make no progress with a length of 0.
    if (clip.loop && clip.length <= 0)
        r.Error(at, "a looping clip needs a length above 0");
    if (c.contains("fps")) {
        float fps = 0;
        if (r.Number(c["fps"], Reader::At(at, "fps"), fps)) {
            // ApplyPose rounds the time down to a whole pose: at 4 poses a second, 0.6 s shows the
            // pose of 0.5 s. Leaving "fps" out is how a clip avoids a rate; writing 0 is an error.
            if (!(fps > 0))
                r.Error(Reader::At(at, "fps"), "poses a second, above 0");
            else
                clip.fps = fps;
        }
    }
}

// The type of the named parameter, not the JSON, decides which comparison is allowed, so the
// parameters must already be in `ctl`.
void ParseCondition(Reader& r, const AnimatorController& ctl, const json& c, const std::string& at,
                    AnimTransition& tr) {
    if (!r.Expect(c, c.is_object(), at, "an object"))
        return;
    r.OnlyKeys(c, at, {"parameter", "equals", "greater", "less"});
    std::string name;
    if (!c.contains("parameter"))
        return r.Error(at, "missing \"parameter\"");
    if (!r.Text(c["parameter"], Reader::At(at, "parameter"), name))
        return;
    AnimCondition cond;
    cond.parameter = ctl.FindParameter(name);
    if (cond.parameter < 0)
        return r.Error(Reader::At(at, "parameter"), "no parameter named \"" + name + "\"");
    switch (ctl.parameters[size_t(cond.parameter)].type) {
    case AnimParamType::Trigger:
        // The size counts "parameter" itself, so 1 means that nothing else was given.
        if (c.size() != 1)
            return r.Error(at, "a trigger condition takes no comparison");
        cond.op = AnimConditionOp::Trigger;
        break;
    case AnimParamType::Bool:
        if (!c.contains("equals") || c.size() != 2)
            return r.Error(at, "a bool condition takes \"equals\"");
        if (!r.Expect(c["equals"], c["equals"].is_boolean(), Reader::At(at, "equals"), "true or false"))
            return;
        // Bool conditions need no threshold: "equals" true or false becomes a test for non-zero or
        // zero.
        cond.op = c["equals"].get<bool>() ? AnimConditionOp::IsTrue : AnimConditionOp::IsFalse;
        break;
    case AnimParamType::Float: {
        bool greater = c.contains("greater");
        // Equal answers mean both or neither were given, and both cases are refused. A size of 2
        // then leaves "parameter" and the one comparison.
        if (greater == c.contains("less") || c.size() != 2)
            return r.Error(at, "a float condition takes one of \"greater\" or \"less\"");
        const char* key = greater ? "greater" : "less";
        if (!r.Number(c[key], Reader::At(at, key), cond.threshold))
            return;
        cond.op = greater ? AnimConditionOp::Greater : AnimConditionOp::Less;
        break;
    }
    }
    tr.conditions.push_back(cond);
}

// "parameters": a bool, a number (a float) or "trigger" each.
void ParseParameters(Reader& r, const json& doc, AnimatorController& ctl) {
    // The block may be left out. A parameter's position in the vector becomes its index in
    // conditions, in time parameters and in Animator's values.
    if (doc.contains("parameters") &&
        r.Expect(doc["parameters"], doc["parameters"].is_object(), "/parameters", "an object"))
        for (auto& [name, v] : doc["parameters"].items()) {
            AnimParameter p;
            p.name = name;
            // The JSON type picks the kind, and the value is the default: false makes a bool that
            // starts at 0, 1.5 a float that starts at 1.5. Other text than "trigger" is an error.
            if (v.is_boolean())
                p.type = AnimParamType::Bool, p.defaultValue = v.get<bool>() ? 1 : 0;
            else if (v.is_number())
                p.type = AnimParamType::Float, p.defaultValue = v.get<float>();
            else if (v == "trigger")
                p.type = AnimParamType::Trigger;
            else {
                r.Error(Reader::At("/parameters", name), "expected a bool, a number or \"trigger\"");
                continue;
            }
            ctl.parameters.push_back(std::move(p));
        }
}

// One transition of a state: where to, on which conditions, or at which exit time.
void ParseTransition(Reader& r, const AnimatorController& ctl, const json& t, const std::string& at,
                     AnimState& st) {
    if (!r.Expect(t, t.is_object(), at, "an object"))
        return;
    r.OnlyKeys(t, at, {"to", "conditions", "exitTime"});
    AnimTransition tr;
    // Lets the check at the end tell a transition written without conditions from one whose
    // conditions failed to parse, which would otherwise get a second, misleading error.
    const size_t errorsBefore = r.errors.size();
    std::string to;
    if (!t.contains("to")) {
        r.Error(at, "missing \"to\"");
        return;
    }
    if (!r.Text(t["to"], Reader::At(at, "to"), to))
        return;
    // Works for states further down the file because Parse has already listed all names. A state
    // may also name itself, which restarts it.
    tr.target = ctl.FindState(to);
    if (tr.target < 0)
        r.Error(Reader::At(at, "to"), "no state named \"" + to + "\"");
    if (t.contains("conditions")) {
        const json& cs = t["conditions"];
        const std::string cat = Reader::At(at, "conditions");
        if (r.Expect(cs, cs.is_array(), cat, "an array"))
            for (size_t k = 0; k < cs.size(); ++k)
                ParseCondition(r, ctl, cs[k], Reader::At(cat, k), tr);
    }
    if (t.contains("exitTime")) {
        float e = 0;
        // Counted in plays of the clip, not seconds: 1 is one full play, and 2.5 is halfway
        // through the third lap of a loop.
        if (r.Number(t["exitTime"], Reader::At(at, "exitTime"), e))
            tr.exitTime = e;
    }
    // Without either it would fire on every frame.
    if (tr.conditions.empty() && !tr.exitTime && r.errors.size() == errorsBefore)
        r.Error(at, "a transition needs conditions or an exit time");
    // Stored even when its target was not found; the recorded error keeps such a controller from
    // being handed out.
    st.transitions.push_back(std::move(tr));
}

// One state: its clip, speed, time parameter and transitions.
void ParseState(Reader& r, const AnimatorController& ctl, const json& s, const std::string& at,
                AnimState& st) {
    // Fills a state whose name Parse has already set. Members left out keep the defaults of
    // AnimState.
    if (!r.Expect(s, s.is_object(), at, "an object"))
        return;
    r.OnlyKeys(s, at, {"clip", "speed", "timeParameter", "transitions"});
    if (s.contains("clip")) {
        std::string clip;
        if (r.Text(s["clip"], Reader::At(at, "clip"), clip)) {
            // Clips are referred to by position from here on, so they must be complete before the
            // first state is read.
            auto it = std::find_if(ctl.clips.begin(), ctl.clips.end(),
                                   [&](const AnimClip& c) { return c.name == clip; });
            if (it == ctl.clips.end())
                r.Error(Reader::At(at, "clip"), "no clip named \"" + clip + "\"");
            else
                st.clip = int(it - ctl.clips.begin());
        }
    }
    // Advance moves forward through a clip, so a negative speed is refused. A speed of 0 is
    // allowed and holds the state at its start.
    if (s.contains("speed") && r.Number(s["speed"], Reader::At(at, "speed"), st.speed) && st.speed < 0)
        r.Error(Reader::At(at, "speed"), "speed cannot be negative");
    if (s.contains("timeParameter")) {
        std::string p;
        if (r.Text(s["timeParameter"], Reader::At(at, "timeParameter"), p)) {
            st.timeParameter = ctl.FindParameter(p);
            // Animator multiplies the clamped value by the clip's length, so a bool or trigger is
            // refused along with an unknown name.
            if (st.timeParameter < 0 || ctl.parameters[size_t(st.timeParameter)].type != AnimParamType::Float)
                r.Error(Reader::At(at, "timeParameter"), "no float parameter named \"" + p + "\"");
        }
    }
    // A state without transitions is allowed; it lasts until something outside the state machine
    // moves the animator on, such as Play.
    if (!s.contains("transitions"))
        return;
    const json& trs = s["transitions"];
    const std::string tat = Reader::At(at, "transitions");
    if (!r.Expect(trs, trs.is_array(), tat, "an array"))
        return;
    // File order is kept, and TakeTransitions relies on it for priority.
    for (size_t i = 0; i < trs.size(); ++i)
        ParseTransition(r, ctl, trs[i], Reader::At(tat, i), st);
}

} // namespace

// Returns the position, or -1 for an unknown name. Parsing turns -1 into an error, while Animator
// turns it into a warning.
int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
            return int(i);
    return -1;
}

// The result is the same index that Animator keeps as its current state and that transitions store
// as their target.
int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name)
            return int(i);
    return -1;
}

AnimatorController::Parsed AnimatorController::Parse(const std::string& file, const nlohmann::json& doc) {
    Reader r(file);
    auto ctl = std::make_shared<AnimatorController>();
    ctl->file = file;
    // Nothing below can work on a document that is not an object, so this returns at once. The
    // empty pointer stands for the whole document.
    if (!r.Expect(doc, doc.is_object(), "", "an object"))
        return {nullptr, r.errors};
    r.OnlyKeys(doc, "", {"parameters", "clips", "states", "defaultState"});

    ParseParameters(r, doc, *ctl);

    if (doc.contains("clips") && r.Expect(doc["clips"], doc["clips"].is_object(), "/clips", "an object"))
        for (auto& [name, c] : doc["clips"].items()) {
            AnimClip clip;
            ParseClip(r, name, c, Reader::At("/clips", name), clip);
            ctl->clips.push_back(std::move(clip));
        }

    // The states are required, unlike parameters and clips; a missing or empty object ends parsing
    // here with the errors found so far.
    const json& states = Member(doc, "states");
    if (!r.Expect(states, states.is_object() && !states.empty(), "/states",
                  "an object of at least one state"))
        return {nullptr, r.errors};
    // Names first, so that transitions may point at states defined after them.
    for (auto& [name, s] : states.items())
        ctl->states.emplace_back().name = name;
    // Both loops walk the same unchanged object, so the counter matches each body to the entry
    // made for its name. No state is added in between, so the references passed to ParseState stay
    // valid.
    size_t index = 0;
    for (auto& [name, s] : states.items())
        ParseState(r, *ctl, s, Reader::At("/states", name), ctl->states[index++]);

    if (!doc.contains("defaultState")) {
        // With a single state there is nothing to choose, so "defaultState" may be left out. With
        // two or more it must be given.
        if (ctl->states.size() == 1)
            ctl->defaultState = 0;
        else
            r.Error("", "missing \"defaultState\" (needed when there is more than one state)");
    } else {
        std::string name;
        if (r.Text(doc["defaultState"], "/defaultState", name)) {
            ctl->defaultState = ctl->FindState(name);
            if (ctl->defaultState < 0)
                r.Error("/defaultState", "no state named \"" + name + "\"");
        }
    }
    // One error anywhere withholds the whole controller, so a half-resolved one, with a target of
    // -1 for instance, does not reach Animator.
    if (!r.errors.empty())
        return {nullptr, r.errors};
    return {ctl, {}};
}

// Failures to read or parse the file come back in the same form as content errors, with a null
// controller, so the caller handles one kind of result. Messages carry the path relative to the
// content folder.
AnimatorController::Parsed AnimatorController::Load(const std::string& folder, const std::string& path) {
    std::string text, why;
    if (!ReadFileBounded(folder + "/" + path, MAX_JSON_BYTES, text, why)) {
        std::error_code ec;
        // Asks with an error code so that a failing check does not throw. The reason is added just
        // when the file exists, for example when it is over the size limit.
        const bool there = std::filesystem::exists(folder + "/" + path, ec);
        return {nullptr, {{path, "", "cannot be read from " + folder + (there ? " (" + why + ")" : "")}}};
    }
    JsonText parsed = ParseJsonText(text, true);
    if (!parsed.Ok())
        return {nullptr, {{path, "", "invalid JSON at " + parsed.error}}};
    return Parse(path, parsed.doc);
}

} // namespace eng
