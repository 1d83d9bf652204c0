// The animator's set-up (binding to its controller and the world), its parameters and its
// states. Stepping, transitions and events: AnimatorPlayback.cpp; the pose, look-at and IK:
// AnimatorPose.cpp.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

// ---- set-up ---------------------------------------------------------------------------------

void Animator::OnEnable() {
    // Bind comes first because Restart sizes the parameters and layers from the controller it
    // loads, and Join does nothing without one. Restart runs on each enable, so values and states
    // left from before the animator was switched off are dropped.
    Bind();
    Restart();
    BindPose();
    Join();
}

void Animator::OnDisable() {
    Leave();
}

void Animator::OnDestroy() {
    Leave();
}

void Animator::SetController(const std::string& name) {
    controller = name;
    // The same order as in OnEnable, also while the animator is off; enabling it later reads the
    // controller again.
    Bind();
    Restart();
    BindPose();
    // An animator already on the list keeps its place, since Join returns early when slot_ is set.
    // One whose new controller is empty or failed to load is taken off.
    if (controller_ && isActiveAndEnabled()) {
        Join();
    } else {
        Leave();
    }
}

void Animator::Bind() {
    // The name is noted before loading, so messages name the controller asked for even when it
    // failed. Dropping the old one first means every early return leaves the animator without a
    // controller, not with the previous one.
    bound_ = controller;
    controller_.reset();
    if (controller.empty()) return;
    AnimatorLibrary* library = world().Find<AnimatorLibrary>();
    if (!library) {
        world().log().Warning(gameObject().Path() + ": Animator: animation is not installed in " +
                              "this world, so controller " + controller + " does not play");
        return;
    }
    controller_ = library->Load(controller, gameObject().Path() + ": Animator");
}

void Animator::Restart() {
    // The count changes on every restart, so a step under way can tell that an event restarted the
    // animator beneath it.
    ++restarts_;
    values_.clear();
    consumed_.clear();
    layers_.clear();
    deltaPosition_ = Vec3(0, 0, 0);
    deltaRotation_ = Quat(1, 0, 0, 0);
    poseStale_ = true;
    // By now the lists are empty, so without a controller layerCount() is 0 and every parameter or
    // layer call is a miss.
    if (!controller_) return;
    // Values are kept in the controller's parameter order: an index from FindParameter addresses
    // parameters(), values_ and consumed_ alike.
    for (const AnimatorParameter& p : controller_->parameters())
        values_.push_back(p.initial);
    consumed_.assign(values_.size(), 0);
    for (const AnimatorLayer& layer : controller_->layers()) {
        // A new LayerRun has time 0, no blend and fresh set, so events at the very start of the
        // default state are still due.
        LayerRun run;
        run.state = layer.defaultState;
        layers_.push_back(run);
    }
}

void Animator::Join() {
    // A slot of 0 or more means it is on the list already; adding it again would enter it twice.
    if (!controller_ || slot_ >= 0) return;
    system_ = world().Find<AnimationSystem>();
    if (system_) {
        system_->Add(*this);
    } else {
        world().log().Warning(gameObject().Path() +
                              ": Animator: the world has no animation system, so it stays still");
    }
}

void Animator::Leave() {
    // system_ is null until a Join has found a system, so leaving before that does nothing.
    if (system_) system_->Remove(*this);
}

int Animator::layerCount() const {
    return static_cast<int>(layers_.size());
}

// ---- parameters -----------------------------------------------------------------------------

void Animator::Miss(const std::string& key, const std::string& message) const {
    // insert reports false for a key seen before, which keeps a call repeated each frame to one
    // line. Parameters use the bare name as key, layers and states a prefixed one, so a layer or
    // state miss does not silence a parameter of the same name. The set is mutable because const
    // getters log too.
    if (missed_.insert(key).second)
        world().log().Debug(gameObject().Path() + ": Animator." + message);
}

int Animator::ParameterIndex(const std::string& name, ParameterType type, const char* call) const {
    const int index = controller_ ? controller_->FindParameter(name) : -1;
    // A wrong type counts as a miss: each type reads its own field of the value, so GetFloat on an
    // int would read a number nobody set. Bool and trigger share `flag`, and this check alone
    // keeps SetBool off a trigger.
    if (index >= 0 && controller_->parameters()[static_cast<std::size_t>(index)].type == type)
        return index;
    const std::string what = std::string(call) + "(\"" + name + "\") does nothing: ";
    if (!controller_) {
        Miss(name, what + "the animator has no controller");
    } else if (index < 0) {
        Miss(name, what + "controller " + bound_ + " has no parameter \"" + name + "\"");
    } else {
        const ParameterType actual =
            controller_->parameters()[static_cast<std::size_t>(index)].type;
        Miss(name, what + "\"" + name + "\" is a " + ToString(actual) + " parameter, not a " +
                       ToString(type));
    }
    return -1;
}

void Animator::SetTrigger(const std::string& name) {
    const int i = ParameterIndex(name, ParameterType::Trigger, "SetTrigger");
    // Setting a trigger that is still set changes nothing: two calls before a transition takes it
    // count as one.
    if (i >= 0) values_[static_cast<std::size_t>(i)].flag = true;
}

void Animator::ResetTrigger(const std::string& name) {
    const int i = ParameterIndex(name, ParameterType::Trigger, "ResetTrigger");
    if (i >= 0) values_[static_cast<std::size_t>(i)].flag = false;
}

void Animator::SetBool(const std::string& name, bool value) {
    const int i = ParameterIndex(name, ParameterType::Bool, "SetBool");
    if (i >= 0) values_[static_cast<std::size_t>(i)].flag = value;
}

bool Animator::GetBool(const std::string& name) const {
    const int i = ParameterIndex(name, ParameterType::Bool, "GetBool");
    // The index is tested first, so -1 never reaches values_.
    return i >= 0 && values_[static_cast<std::size_t>(i)].flag;
}

void Animator::SetInteger(const std::string& name, int value) {
    const int i = ParameterIndex(name, ParameterType::Int, "SetInteger");
    if (i >= 0) values_[static_cast<std::size_t>(i)].integer = value;
}

int Animator::GetInteger(const std::string& name) const {
    const int i = ParameterIndex(name, ParameterType::Int, "GetInteger");
    return i >= 0 ? values_[static_cast<std::size_t>(i)].integer : 0;
}

void Animator::SetFloat(const std::string& name, float value) {
    const int i = ParameterIndex(name, ParameterType::Float, "SetFloat");
    if (i >= 0) values_[static_cast<std::size_t>(i)].number = value;
}

void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    const int i = ParameterIndex(name, ParameterType::Float, "SetFloat");
    if (i < 0) return;
    float& current = values_[static_cast<std::size_t>(i)].number;
    // Handled apart because the formula below would divide by 0.
    if (dampTime <= 0) {
        current = value;
        return;
    }
    // From 0 toward 10 with dampTime and deltaTime both 0.1, the factor is 1 - e^-1 = 0.632: the
    // value becomes 6.32, then 8.65 after a second such call. Two half steps cover the same ground
    // as one whole step, so the result does not depend on the frame rate while the target stands
    // still. A negative deltaTime counts as 0 and moves nothing.
    current += (value - current) * (1 - std::exp(-std::max(deltaTime, 0.0f) / dampTime));
}

float Animator::GetFloat(const std::string& name) const {
    const int i = ParameterIndex(name, ParameterType::Float, "GetFloat");
    return i >= 0 ? values_[static_cast<std::size_t>(i)].number : 0;
}

// ---- states ---------------------------------------------------------------------------------

const Animator::LayerRun* Animator::Layer(int layer, const char* call) const {
    // layers_ is empty without a controller, so a non-null result also promises that controller_
    // is set; the callers dereference it on that ground.
    if (layer >= 0 && layer < layerCount()) return &layers_[static_cast<std::size_t>(layer)];
    const std::string index = std::to_string(layer);
    Miss("layer " + index, std::string(call) + "(layer " + index + ") reads nothing: " +
                               (controller_ ? "controller " + bound_ + " has " +
                                                  std::to_string(layerCount()) + " layers"
                                            : std::string("the animator has no controller")));
    return nullptr;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
    // The result is a reference, so the empty name needs storage that outlives the call.
    static const std::string kNone;
    const LayerRun* run = Layer(layer, "GetCurrentStateName");
    if (!run) return kNone;
    return controller_->layers()[static_cast<std::size_t>(layer)]
        .states[static_cast<std::size_t>(run->state)]
        .name;
}

bool Animator::IsInState(const std::string& name, int layer) const {
    const LayerRun* run = Layer(layer, "IsInState");
    return run && controller_->layers()[static_cast<std::size_t>(layer)]
                          .states[static_cast<std::size_t>(run->state)]
                          .name == name;
}

float Animator::GetNormalizedTime(int layer) const {
    const LayerRun* run = Layer(layer, "GetNormalizedTime");
    return run ? static_cast<float>(run->time) : 0;
}

bool Animator::IsInTransition(int layer) const {
    const LayerRun* run = Layer(layer, "IsInTransition");
    return run && run->blendLength > 0;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    // Called for its range check and its debug line; the run itself is changed in Enter.
    if (!Layer(layer, "Play")) return;
    const auto index = static_cast<std::size_t>(layer);
    const int target = controller_->layers()[index].FindState(state);
    if (target < 0) {
        Miss("state " + state, "Play(\"" + state + "\") does nothing: layer " +
                                   controller_->layers()[index].name + " of controller " + bound_ +
                                   " has no such state");
        return;
    }
    // A blend of 0 means no fade. Playing the state already current starts it again from
    // normalizedTime.
    Enter(index, target, std::max(normalizedTime, 0.0f), 0);
}

void Animator::Enter(std::size_t layer, int state, double normalizedTime, float blend) {
    // Must be read before the run is changed: RootSpeed looks at the state and blend that are
    // about to be overwritten.
    const float leaving = RootSpeed(layer);
    LayerRun& run = layers_[layer];
    // With no blend nothing fades out, hence -1. Otherwise the old state and its time are saved
    // before the lines below replace them.
    run.previous = blend > 0 ? run.state : -1;
    run.previousTime = run.time;
    run.blendFrom = leaving;
    run.blendLength = blend;
    run.blendElapsed = 0;
    run.state = state;
    run.time = normalizedTime;
    run.fresh = true;
    ++run.entries;
}

float Animator::RootSpeed(std::size_t layer) const {
    const LayerRun& run = layers_[layer];
    const AnimatorState& state =
        controller_->layers()[layer].states[static_cast<std::size_t>(run.state)];
    // The animator's own `speed` is left out here, as in blendFrom, so the two can be mixed.
    const float target = state.rootSpeed * state.speed;
    if (run.blendLength <= 0) return target;
    // A straight line from the old speed to the new: from 2 to 6, with 0.1 of 0.4 seconds gone,
    // gives 3. A transition taken at that moment starts from 3, so the speed does not jump. The
    // share is not clamped here; blendElapsed must stay within blendLength.
    return run.blendFrom + (target - run.blendFrom) * (run.blendElapsed / run.blendLength);
}

}  // namespace engine
