#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Avatar.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimationSystem;
class Transform;

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

// Plays an animator controller (AnimatorController.h) on its object: parameters set by the
// game drive the transitions between states, each layer reports its current state and
// normalised time, clip events call operations by name on the object's components, the clips
// (AnimationClip.h) pose the model's child objects, and the root track and the state's root
// speed can move the object.
//
// The animation system steps it after LateUpdate in game time. Each step, for every layer: the
// clip advances by the frame time x `speed` x the state's speed; events whose time was passed
// fire in clip order (each at most once a frame, however many short loops the frame spans); then at
// most one transition is taken, the first that holds of the "Any" transitions (never one into the
// state already playing) and then of the state's own, in file order. The new state is current at
// once, from normalised time 0. Triggers stay set until a transition that names them is taken (or
// ResetTrigger); one taken is cleared at the end of the step, so every layer's transitions can
// follow the same trigger in that step. A transition with a duration cross-fades: the state left
// plays on under the new one, its share of the pose falling to 0 over the duration.
//
// After the states have moved, the pose is written to the animated objects' local transforms
// (only the channels some clip of the controller keys, and only when a clip's time, a blend
// weight or a fade changed, or the inverse kinematics is on): layer 0 over the objects' pose at
// binding, every higher layer over the ones below by its weight, on what its clips key. Then the
// head turns toward the look-at point and the hands and feet reach for their goals (two-bone
// chains of the avatar's bones), each by its weight.
//
// Objects are found once, when the animator is switched on, gets another controller or avatar,
// or Rebind() is called; an object destroyed since makes the next step find them again.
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
    // Moves and turns the object by layer 0's root motion: the root track of its clips (in the
    // object's own axes) and the state's root speed forward.
    bool applyRootMotion = false;
    // Playback multiplier for every layer; below 0 counts as 0.
    float speed = 1;

    // Name of the avatar (<assets>/avatars/NAME.json) whose bones the clips move; empty: bones
    // are the child objects named as the bones. Swapping it binds the bones afresh.
    const std::string& avatar() const { return avatar_; }
    void SetAvatar(const std::string& rig);
    // Finds the animated objects again, after objects were added to the model or renamed (one
    // destroyed or moved out of it is noticed by the next step).
    void Rebind();
    // The object bound to `bone`, or nullptr.
    Transform* GetBoneTransform(HumanBone bone) const;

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
    // The turn of the root track over the last step (in the object's own axes).
    const Quat& deltaRotation() const { return deltaRotation_; }

    // The head turns toward `position` (world) by `weight` (0 to 1), at most 80 degrees.
    void SetLookAtPosition(const Vec3& position) { lookAt_ = position; }
    void SetLookAtWeight(float weight);
    // The chain of `goal` (upper arm, lower arm, hand, or the leg's) reaches toward `position`
    // (world) by `weight` (0 to 1), bending in the plane it bends in already.
    void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);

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
        int previous = -1;  // the state fading out, -1 when none
        double previousTime = 0;
    };

    // Which channels of an animated object some clip of the controller keys.
    struct Channels {
        bool position = false;
        bool rotation = false;
        bool scale = false;
    };
    struct Pose {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
    };
    // Weighted sums of one layer's clips for one object.
    struct Sum {
        Vec3 position{0, 0, 0};
        Vec4 rotation{0, 0, 0, 0};
        Vec3 scale{0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
        float scaleWeight = 0;
    };
    struct IKGoal {
        Vec3 position{0, 0, 0};
        float weight = 0;
    };

    void Bind();
    void BindPose();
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
    // The state's seconds per pass: its clip's, or its blend's clips' by their weights.
    float Length(const AnimatorState& state);
    // Blend weights of the state's motions into weights_[0..motions).
    void Weigh(const AnimatorState& state);
    double Rate(const AnimatorState& state, double playback);
    // Root motion of the state from `from` to `to` (normalised), by `weight`, in own axes.
    void AddRootMotion(const AnimatorState& state, double from, double to, float weight,
                       Vec3& position, Quat& rotation);
    // False when the pose is what was last written.
    bool PoseChanged();
    void AddState(const AnimatorState& state, double time, float weight);
    void WritePose();
    void SolveLookAt();
    void SolveIK(AvatarIKGoal goal);

    // Index of the parameter of that name and type, or -1 after one debug line for the name.
    int ParameterIndex(const std::string& name, ParameterType type, const char* call) const;
    // The layer's run, or null after one debug line for the index.
    const LayerRun* Layer(int layer, const char* call) const;
    // Logs `message` at debug level, once per `key`.
    void Miss(const std::string& key, const std::string& message) const;

    std::string avatar_;
    std::shared_ptr<const Avatar> rig_;
    std::shared_ptr<const AnimatorController> controller_;
    std::string bound_;  // the controller name last read
    std::vector<ParameterValue> values_;
    std::vector<unsigned char> consumed_;  // per parameter: a trigger a transition took this step
    std::vector<LayerRun> layers_;
    Vec3 deltaPosition_{0, 0, 0};
    Quat deltaRotation_{1, 0, 0, 0};
    unsigned restarts_ = 0;

    // Bound objects; every vector is sized at binding, so a step allocates nothing.
    std::vector<Ref<Transform>> targets_;        // each animated object once
    std::vector<Channels> channels_;             // per target
    std::vector<Pose> rest_;                     // per target: its pose when first bound
    std::vector<Pose> pose_;                     // per target: what the layers make of it
    std::vector<Sum> sums_;                      // per target
    std::vector<std::vector<int>> clipTargets_;  // per controller clip, per track: target or -1
    std::array<Ref<Transform>, kHumanBoneCount> bones_;
    std::vector<float> weights_;  // per motion of the state being weighed
    std::vector<float> poseKey_;  // what the last written pose was made of
    std::vector<float> lastPoseKey_;
    bool poseStale_ = true;    // the next step writes whatever the key says
    bool solvedLast_ = false;  // inverse kinematics ran in the last step
    unsigned unbound_ = 0;     // look-at (bit 0) and IK goals (bits 1-4) missing a bone
    Vec3 lookAt_{0, 0, 0};
    float lookAtWeight_ = 0;
    std::array<IKGoal, 4> ik_;
    AnimationSystem* system_ = nullptr;
    int slot_ = -1;  // place on the system's list, -1 when not playing
    mutable std::unordered_set<std::string> missed_;
};

}  // namespace engine
