#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/ContentError.h"

namespace eng {

// The parsed form of one content/anim/*.json file (docs/animation-format.md):
// parameters, clips of property tracks and events, and states with transitions.
// Shared read-only by every Animator that names the file.

enum class AnimProperty { Position, Scale, Rotation, Alpha, Active };

struct AnimKey {
    float time = 0;
    Vec3 value; // rotation, alpha and active use x (active: 0 or 1)
};

struct AnimTrack {
    std::string path; // node path from the animator's node; empty: that node
    AnimProperty property = AnimProperty::Position;
    bool hasZ = true;          // position and scale keys of two numbers leave z alone
    std::vector<AnimKey> keys; // sorted by time, at least one
};

struct AnimEvent {
    float time = 0;
    std::string method;
    MethodArg arg;
};

struct AnimClip {
    std::string name;
    float length = 0;
    bool loop = false;
    float fps = 0; // poses a second; 0: a new pose every frame
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events; // sorted by time
};

enum class AnimParamType { Bool, Float, Trigger };

struct AnimParameter {
    std::string name;
    AnimParamType type = AnimParamType::Bool;
    float defaultValue = 0; // bools and triggers: 0 or 1
};

enum class AnimConditionOp { IsTrue, IsFalse, Greater, Less, Trigger };

struct AnimCondition {
    int parameter = -1;
    AnimConditionOp op = AnimConditionOp::IsTrue;
    float threshold = 0;
};

struct AnimTransition {
    int target = -1;
    std::vector<AnimCondition> conditions; // all must hold
    std::optional<float> exitTime;         // in lengths of the source clip
};

struct AnimState {
    std::string name;
    int clip = -1; // -1: no clip, the pose stays as it is
    float speed = 1;
    int timeParameter = -1; // a float parameter (0..1) that sets the clip's time instead of the clock
    std::vector<AnimTransition> transitions; // in priority order
};

class AnimatorController {
  public:
    std::string file; // as named by the animator, for messages
    std::vector<AnimParameter> parameters;
    std::vector<AnimClip> clips;
    std::vector<AnimState> states;
    int defaultState = 0;

    int FindParameter(const std::string& name) const;
    int FindState(const std::string& name) const;

    struct Parsed {
        std::shared_ptr<const AnimatorController> controller; // null when there are errors
        ContentErrors errors;                                 // as every content file reports them
    };
    // `file` names the document in messages.
    static Parsed Parse(const std::string& file, const nlohmann::json& doc);
    // Reads `folder`/`path`; // and /* */ comments are allowed, as in scene files.
    static Parsed Load(const std::string& folder, const std::string& path);
};

} // namespace eng
