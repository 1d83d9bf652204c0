#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Frame times are 32-bit floats: 50 frames of 0.02 s must reach the end of a 1 s clip.
constexpr double kSlack = 1e-6;

// Passes k >= 0 whose point k + position lies at or before `time`.
double PassesAtOrBefore(double position, double time) {
    return time < position ? 0 : std::floor(time - position) + 1;
}

// Passes k >= 0 whose point k + position lies before `time`.
double PassesBefore(double position, double time) {
    return time <= position ? 0 : std::ceil(time - position);
}

// Whether playback from `from` to `to` passed `position` of a pass (0 to 1); a looping clip
// passes it once in every pass.
bool Passed(double position, bool loop, double from, double to, bool fromIncluded) {
    const double end = to + kSlack;
    if (!loop)
        return (fromIncluded ? position >= from : position > from + kSlack) && position <= end;
    const double before =
        fromIncluded ? PassesBefore(position, from) : PassesAtOrBefore(position, from + kSlack);
    return PassesAtOrBefore(position, end) > before;
}

// Whether the source state of a transition has got as far as its exit time. Inside a pass of a
// looping clip that holds from the exit time to the end of every pass.
bool Reached(const AnimatorState& state, double exitTime, double from, double to) {
    if (!state.loop || exitTime >= 1) return to + kSlack >= exitTime;
    const double pass = to + kSlack - std::floor(to + kSlack);
    return pass >= exitTime || Passed(exitTime, true, from, to, false);
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------------------

void Animator::OnEnable() {
    Bind();
    Restart();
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
    Bind();
    Restart();
    if (controller_ && isActiveAndEnabled()) {
        Join();
    } else {
        Leave();
    }
}

void Animator::Bind() {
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
    ++restarts_;
    values_.clear();
    layers_.clear();
    deltaPosition_ = Vec3(0, 0, 0);
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters())
        values_.push_back(p.initial);
    for (const AnimatorLayer& layer : controller_->layers()) {
        LayerRun run;
        run.state = layer.defaultState;
        layers_.push_back(run);
    }
}

void Animator::Join() {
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
    if (system_) system_->Remove(*this);
}

int Animator::layerCount() const {
    return static_cast<int>(layers_.size());
}

// ---- parameters -----------------------------------------------------------------------------

void Animator::Miss(const std::string& key, const std::string& message) const {
    if (missed_.insert(key).second)
        world().log().Debug(gameObject().Path() + ": Animator." + message);
}

int Animator::ParameterIndex(const std::string& name, ParameterType type, const char* call) const {
    const int index = controller_ ? controller_->FindParameter(name) : -1;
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
    if (dampTime <= 0) {
        current = value;
        return;
    }
    current += (value - current) * (1 - std::exp(-std::max(deltaTime, 0.0f) / dampTime));
}

float Animator::GetFloat(const std::string& name) const {
    const int i = ParameterIndex(name, ParameterType::Float, "GetFloat");
    return i >= 0 ? values_[static_cast<std::size_t>(i)].number : 0;
}

// ---- states ---------------------------------------------------------------------------------

const Animator::LayerRun* Animator::Layer(int layer, const char* call) const {
    if (layer >= 0 && layer < layerCount()) return &layers_[static_cast<std::size_t>(layer)];
    const std::string index = std::to_string(layer);
    Miss("layer " + index, std::string(call) + "(layer " + index + ") reads nothing: " +
                               (controller_ ? "controller " + bound_ + " has " +
                                                  std::to_string(layerCount()) + " layers"
                                            : std::string("the animator has no controller")));
    return nullptr;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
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
    if (!Layer(layer, "Play")) return;
    const auto index = static_cast<std::size_t>(layer);
    const int target = controller_->layers()[index].FindState(state);
    if (target < 0) {
        Miss("state " + state, "Play(\"" + state + "\") does nothing: layer " +
                                   controller_->layers()[index].name + " of controller " + bound_ +
                                   " has no such state");
        return;
    }
    Enter(index, target, std::max(normalizedTime, 0.0f), 0);
}

void Animator::Enter(std::size_t layer, int state, double normalizedTime, float blend) {
    const float leaving = RootSpeed(layer);
    LayerRun& run = layers_[layer];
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
    const float target = state.rootSpeed * state.speed;
    if (run.blendLength <= 0) return target;
    return run.blendFrom + (target - run.blendFrom) * (run.blendElapsed / run.blendLength);
}

// ---- stepping -------------------------------------------------------------------------------

void Animator::Step(float deltaTime) {
    const double playback = static_cast<double>(deltaTime) * std::max(speed, 0.0f);
    deltaPosition_ = Vec3(0, 0, 0);
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (!StepLayer(i, playback)) return;
    }
    const auto distance = static_cast<float>(RootSpeed(0) * playback);
    if (distance == 0) return;
    deltaPosition_ = transform().rotation() * Vec3(0, 0, distance);
    if (applyRootMotion) transform().SetPosition(transform().position() + deltaPosition_);
}

bool Animator::StepLayer(std::size_t index, double playback) {
    const AnimatorLayer& layer = controller_->layers()[index];
    LayerRun& run = layers_[index];
    const AnimatorState& state = layer.states[static_cast<std::size_t>(run.state)];
    const double from = run.time;
    const bool fromIncluded = run.fresh;
    run.time += playback * state.speed / state.clip;
    run.fresh = false;
    if (run.blendLength > 0) {
        run.blendElapsed += static_cast<float>(playback);
        if (run.blendElapsed >= run.blendLength) run.blendLength = 0;
    }
    if (!state.events.empty()) {
        const unsigned entries = run.entries;
        if (!FireEvents(state, from, run.time, fromIncluded)) return false;
        // An event that played another state has chosen this layer's next state itself.
        if (layers_[index].entries != entries) return true;
    }
    if (const AnimatorTransition* next = Choose(layer, layers_[index], from)) {
        for (const AnimatorCondition& c : next->conditions) {
            if (c.test == ConditionTest::Trigger)
                values_[static_cast<std::size_t>(c.parameter)].flag = false;
        }
        Enter(index, next->to, 0, next->duration);
    }
    return true;
}

bool Animator::FireEvents(const AnimatorState& state, double from, double to, bool fromIncluded) {
    // An operation may switch this animator off, restart it, give it another controller or,
    // through a scene switch, destroy it: hold on to what the loop reads and look after each.
    std::shared_ptr<const AnimatorController> keep;
    Ref<Animator> self;
    const unsigned restarts = restarts_;
    for (const AnimatorEvent& event : state.events) {
        if (!Passed(event.position, state.loop, from, to, fromIncluded)) continue;
        if (!keep) {
            keep = controller_;
            self = Ref<Animator>(this);
        }
        SendEvent(state, event);
        if (!self || restarts_ != restarts || slot_ < 0) return false;
    }
    return true;
}

void Animator::SendEvent(const AnimatorState& state, const AnimatorEvent& event) {
    struct Receiver {
        Ref<Component> component;
        const MethodInfo* method;
    };
    // Collected first: the operation may add or remove components of this object.
    std::vector<Receiver> receivers;
    for (const auto& c : gameObject().components()) {
        if (!c->classInfo()) continue;
        if (const MethodInfo* m = c->classInfo()->FindMethod(event.method))
            receivers.push_back({Ref<Component>(c.get()), m});
    }
    if (receivers.empty()) {
        Miss("event " + event.method, "event \"" + event.method + "\" of state " + state.name +
                                          " does nothing: no component of the object has it");
        return;
    }
    const std::string hook = "animation event " + event.method;
    for (const Receiver& r : receivers) {
        if (Component* c = r.component.TryGet())
            world().Guard(*c, hook, [&] { r.method->call(*c, event.argument); });
    }
}

const AnimatorTransition* Animator::Choose(const AnimatorLayer& layer, const LayerRun& run,
                                           double from) const {
    const AnimatorState& state = layer.states[static_cast<std::size_t>(run.state)];
    for (const AnimatorTransition& t : layer.anyTransitions) {
        if (t.to != run.state && Holds(t, state, from, run.time)) return &t;
    }
    for (const AnimatorTransition& t : state.transitions) {
        if (Holds(t, state, from, run.time)) return &t;
    }
    return nullptr;
}

bool Animator::Holds(const AnimatorTransition& transition, const AnimatorState& state, double from,
                     double to) const {
    if (transition.hasExitTime && !Reached(state, transition.exitTime, from, to)) return false;
    return std::all_of(transition.conditions.begin(), transition.conditions.end(),
                       [this](const AnimatorCondition& c) { return Holds(c); });
}

bool Animator::Holds(const AnimatorCondition& condition) const {
    const ParameterValue& v = values_[static_cast<std::size_t>(condition.parameter)];
    const ParameterValue& limit = condition.threshold;
    switch (condition.test) {
        case ConditionTest::Trigger:
        case ConditionTest::IsTrue:
            return v.flag;
        case ConditionTest::IsFalse:
            return !v.flag;
        case ConditionTest::FloatGreater:
            return v.number > limit.number;
        case ConditionTest::FloatLess:
            return v.number < limit.number;
        case ConditionTest::IntEquals:
            return v.integer == limit.integer;
        case ConditionTest::IntNotEquals:
            return v.integer != limit.integer;
        case ConditionTest::IntGreater:
            return v.integer > limit.integer;
        case ConditionTest::IntLess:
            return v.integer < limit.integer;
    }
    return false;
}

}  // namespace engine
