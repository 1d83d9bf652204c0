#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/data/Json.h"

// Animator controllers: the state machines that animators play, one JSON file each in
// <assets>/animators/NAME.json:
//
//   {"parameters": [
//      {"name": "Forward", "type": "float", "default": 0},
//      {"name": "transform", "type": "int", "default": -1},
//      {"name": "OnGround", "type": "bool", "default": true},
//      {"name": "Jump", "type": "trigger"}],
//    "layers": [
//      {"name": "Base", "default": "Idle",
//       "states": [
//         {"name": "Idle", "clip": 1.5, "loop": true},
//         {"name": "Walk", "clip": 1.0, "loop": true, "speed": 1.2, "rootSpeed": 2},
//         {"name": "StandUp", "clip": 2.0,
//          "events": [{"time": 2.0, "method": "TransformationComplete"}]}],
//       "transitions": [
//         {"from": "Idle", "to": "Walk", "duration": 0.2,
//          "conditions": [{"parameter": "Forward", "greater": 0.1}]},
//         {"from": "Any", "to": "StandUp", "conditions": [{"parameter": "Jump"}]},
//         {"from": "StandUp", "to": "Idle", "exitTime": 1}]}]}
//
// Parameter: "name", "type" ("float", "int", "bool" or "trigger"), "default" (0 or false when
// absent; a trigger has none and starts unset).
// Layer: "name" ("Layer N" when absent), "default" state (the first when absent), "states",
// "transitions". Layers play side by side; only layer 0 moves the root.
// Layer "weight" (0 to 1, 1): how much of a higher layer's pose covers the layers below it, on
// the objects and channels its clips key.
// State: "name" (unique in its layer; "Any" is taken), "clip": a clip length in seconds (> 0),
// which moves nothing, or the name of a clip in <assets>/animations (AnimationClip.h), whose
// length, loop and events the state takes; or "blend" instead of "clip" (below). "loop" (false,
// or the clip's), "speed" playback multiplier (>= 0, 1), "rootSpeed" units per second moved
// forward at playback speed 1 (0), "events": [{"time": seconds into the clip (0 to the clip
// length), "method": operation name, "argument": a number, string or bool (optional)}].
// Blend: {"parameter": "Forward", "motions": [{"clip": "idle", "threshold": 0},
// {"clip": "walk", "threshold": 0.5}, ...]} blends the two clips whose thresholds (rising) hold
// the float parameter between them; {"parameters": ["Turn", "Forward"], "type": "directional",
// "motions": [{"clip": "idle", "position": [0, 0]}, {"clip": "left", "position": [-1, 0]}, ...]}
// blends by direction: the two motions whose directions hold the parameters' point between
// them, and toward the one at [0, 0] (if any) as the point nears the middle; with "type":
// "cartesian" the motions may lie anywhere (a walk and a run ahead of each other): each weighs by
// how far the point has come toward it from every other motion (gradient bands). Blended clips keep
// in step: they share the normalised time, and the state's length is their lengths weighted. Its
// events are the state's own. Transition: "from" a state or "Any", "to" a state, "conditions" (all
// must hold), "exitTime" (the normalised time the source state must have reached), "duration"
// (seconds of playback over which the pose and the root speed cross-fade from the old state to the
// new one; 0). The new state is current at once; the old one plays on, fading, for the duration. A
// transition needs conditions, an exit time or both. Condition: {"parameter": "Jump"} for a
// trigger, "is": true or false for a bool, "greater" or "less" a number for a float or int,
// "equals" or "notEquals" a whole number for an int.
namespace engine {

struct AnimationClip;

// A controller file that cannot be used: what() is "FILE:LINE: message" ("FILE: message" for
// a fault of the whole file, line 0); `name` is the state,
// parameter or layer at fault as written in the file (empty where there is none).
class ControllerLoadError : public std::runtime_error {
public:
    ControllerLoadError(std::string file, int line, std::string name, const std::string& message);

    std::string file;
    int line;
    std::string name;
};

enum class ParameterType { Float, Int, Bool, Trigger };

const char* ToString(ParameterType type);

// The value of one parameter; only the member of its type is used (`flag` for bools and
// triggers).
struct ParameterValue {
    float number = 0;
    int integer = 0;
    bool flag = false;
};

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    ParameterValue initial;
};

enum class ConditionTest {
    Trigger,
    IsTrue,
    IsFalse,
    FloatGreater,
    FloatLess,
    IntEquals,
    IntNotEquals,
    IntGreater,
    IntLess
};

struct AnimatorCondition {
    int parameter = 0;  // index into the controller's parameters
    ConditionTest test = ConditionTest::Trigger;
    ParameterValue threshold;
};

struct AnimatorTransition {
    int to = 0;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    double exitTime = 0;  // normalised
    float duration = 0;   // seconds
};

struct AnimatorEvent {
    double position = 0;  // normalised position in one pass of the clip, 0 to 1
    std::string method;
    Arg argument;
};

// One clip of a state; a blend has several.
struct AnimatorMotion {
    int clip = 0;         // index into the controller's clips
    float threshold = 0;  // a 1D blend's parameter value where it plays alone
    Vec2 position{0, 0};  // a 2D blend's point of the two parameters where it plays alone
};

enum class BlendType { None, Simple1D, Directional2D, Cartesian2D };

struct AnimatorState {
    std::string name;
    float clip = 1;  // seconds: the length of the clip (the first motion's in a blend)
    std::vector<AnimatorMotion> motions;  // empty for a clip given by its length alone
    BlendType blend = BlendType::None;
    int blendX = -1;  // parameter indexes (floats); blendY for 2D blends only
    int blendY = -1;
    bool loop = false;
    float speed = 1;
    float rootSpeed = 0;
    std::vector<AnimatorEvent> events;  // in order of position
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;  // 0 to 1
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyTransitions;  // from "Any", tried before the state's own

    // -1 when the layer has no such state.
    int FindState(std::string_view stateName) const;
};

// Finds a clip by name; throws what the clip's reading throws.
using ClipSource = std::function<std::shared_ptr<const AnimationClip>(const std::string& name)>;

// A parsed controller; shared, never changed, by every animator that plays it.
class AnimatorController {
public:
    // Throws ControllerLoadError naming `file` and the line of the fault. Without `clips`, a
    // state that names a clip is a fault.
    static AnimatorController Read(const json::Value& document, const std::string& file,
                                   const ClipSource& clips = {});

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    // Every clip the states play, each once.
    const std::vector<std::shared_ptr<const AnimationClip>>& clips() const { return clips_; }
    const std::vector<std::string>& clipNames() const { return clipNames_; }
    // -1 when the controller has no such parameter.
    int FindParameter(std::string_view parameterName) const;

private:
    friend class ControllerReader;

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    std::vector<std::string> clipNames_;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> parameterIndex_;
};

}  // namespace engine
