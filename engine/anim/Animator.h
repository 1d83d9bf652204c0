#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class AnimationSystem;

// Plays an animator controller (AnimatorController.h) on its object: parameters set by the
// game drive the transitions between states, each layer reports its current state and
// normalised time, clip events call operations by name on the object's components, and the
// state's root speed can move the object.
//
// The animation system steps it after LateUpdate in game time. Each step, for every layer: the
// clip advances by the frame time x `speed` x the state's speed; events whose time was passed
// fire in clip order (each at most once a frame, however many short loops the frame spans); then at
// most one transition is taken, the first that holds of the "Any" transitions (never one into the
// state already playing) and then of the state's own, in file order. The new state is current at
// once, from normalised time 0. Triggers stay set until a transition that names them is taken (or
// ResetTrigger).
//
// Switching the animator or its object off stops it; switching it on again starts it afresh:
// every layer in its default state and every parameter at its default, so a model that is shown
// again plays from the beginning.
//
// A parameter or state name the controller lacks, or a layer it does not have, makes a call do
// nothing (getters read 0 / false / "") with one debug log line per name; without a controller
// (none named, or one that failed to load) the animator is still and every call is such a miss.
class Animator : public Component {
public:
    // Name of <assets>/animators/NAME.json; read when the animator is switched on.
    std::string controller;
    // Moves the object forward, in its own axes, by the root speed of layer 0's state.
    bool applyRootMotion = false;
    // Playback multiplier for every layer; below 0 counts as 0.
    float speed = 1;

    // Name of the rig the clips are bound to; the state machine itself does not depend on it.
    const std::string& avatar() const { return avatar_; }
    void SetAvatar(const std::string& rig) { avatar_ = rig; }

    // Switches to another controller at once and starts it afresh.
    void SetController(const std::string& name);
    bool hasController() const { return static_cast<bool>(controller_); }
    int layerCount() const;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    // Moves the parameter toward `value`: a fraction 1 - e^(-deltaTime / dampTime) of the way
    // (63 % of the gap per `dampTime`); a `dampTime` of 0 or less sets it at once.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const;

    const std::string& GetCurrentStateName(int layer = 0) const;
    bool IsInState(const std::string& name, int layer = 0) const;
    // Passes of the clip played in the current state: 2.5 is the middle of the third pass of a
    // looping clip. A clip that does not loop holds its last frame and keeps counting past 1.
    float GetNormalizedTime(int layer = 0) const;
    // True while the root speed still eases from the previous state (a transition's duration).
    bool IsInTransition(int layer = 0) const;
    // Jumps to `state` at once, without a blend.
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0);

    // World-space root motion of the last step, also when it is not applied.
    const Vec3& deltaPosition() const { return deltaPosition_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AnimationSystem;
    friend void RegisterAnimClasses(ClassRegistry& registry);

    struct LayerRun {
        int state = 0;
        double time = 0;    // normalised, counting passes
        bool fresh = true;  // not stepped since the state was entered: events at its start are due
        unsigned entries = 0;   // states entered, so that a step sees an event that played another
        float blendFrom = 0;    // root speed (at playback speed 1) of the state left
        float blendLength = 0;  // seconds; 0 when not blending
        float blendElapsed = 0;
    };

    void Bind();
    void Restart();
    void Join();
    void Leave();

    // One frame of `deltaTime` seconds of game time, called by the animation system.
    void Step(float deltaTime);
    // False when an event switched the animator off or restarted it: the step ends there.
    bool StepLayer(std::size_t index, double playback);
    bool FireEvents(const AnimatorState& state, double from, double to, bool fromIncluded);
    void SendEvent(const AnimatorState& state, const AnimatorEvent& event);
    const AnimatorTransition* Choose(const AnimatorLayer& layer, const LayerRun& run,
                                     double from) const;
    bool Holds(const AnimatorTransition& transition, const AnimatorState& state, double from,
               double to) const;
    bool Holds(const AnimatorCondition& condition) const;
    void Enter(std::size_t layer, int state, double normalizedTime, float blend);
    float RootSpeed(std::size_t layer) const;

    // Index of the parameter of that name and type, or -1 after one debug line for the name.
    int ParameterIndex(const std::string& name, ParameterType type, const char* call) const;
    // The layer's run, or null after one debug line for the index.
    const LayerRun* Layer(int layer, const char* call) const;
    // Logs `message` at debug level, once per `key`.
    void Miss(const std::string& key, const std::string& message) const;

    std::string avatar_;
    std::shared_ptr<const AnimatorController> controller_;
    std::string bound_;  // the controller name last read
    std::vector<ParameterValue> values_;
    std::vector<LayerRun> layers_;
    Vec3 deltaPosition_{0, 0, 0};
    unsigned restarts_ = 0;
    AnimationSystem* system_ = nullptr;
    int slot_ = -1;  // place on the system's list, -1 when not playing
    mutable std::unordered_set<std::string> missed_;
};

}  // namespace engine
