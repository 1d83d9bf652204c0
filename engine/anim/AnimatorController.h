#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Arg.h"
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
// State: "name" (unique in its layer; "Any" is taken), "clip" length in seconds (> 0), "loop"
// (false), "speed" playback multiplier (>= 0, 1), "rootSpeed" units per second moved forward at
// playback speed 1 (0), "events": [{"time": seconds into the clip (0 to the clip length),
// "method": operation name, "argument": a number, string or bool (optional)}].
// Transition: "from" a state or "Any", "to" a state, "conditions" (all must hold), "exitTime"
// (the normalised time the source state must have reached), "duration" (seconds of playback
// over which the root speed eases from the old state's to the new one's; 0). The switch itself
// is instant. A transition needs conditions, an exit time or both.
// Condition: {"parameter": "Jump"} for a trigger, "is": true or false for a bool, "greater" or
// "less" a number for a float or int, "equals" or "notEquals" a whole number for an int.
namespace engine {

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

struct AnimatorState {
    std::string name;
    float clip = 1;  // seconds
    bool loop = false;
    float speed = 1;
    float rootSpeed = 0;
    std::vector<AnimatorEvent> events;  // in order of position
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyTransitions;  // from "Any", tried before the state's own

    // -1 when the layer has no such state.
    int FindState(std::string_view stateName) const;
};

// A parsed controller; shared, never changed, by every animator that plays it.
class AnimatorController {
public:
    // Throws ControllerLoadError naming `file` and the line of the fault.
    static AnimatorController Read(const json::Value& document, const std::string& file);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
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
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> parameterIndex_;
};

}  // namespace engine
