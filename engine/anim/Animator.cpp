/*
 * Plays a controller's states on a model. Each step advances every layer, gathers root motion,
 * fires events and picks transitions, then moves the object and writes the blended pose to the
 * bound transforms. Set-up has a fixed order: Bind loads the controller, Restart builds parameters
 * and layers from it, and BindPose sizes its buffers by those layers. Events run arbitrary
 * operations in the middle of a step, so the stepping code stops as soon as one has restarted or
 * removed the animator. Weigh leaves its result in the shared weights_, which the next call
 * overwrites.
 */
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

namespace {

// Frame times are 32-bit floats: 50 frames of 0.02 s must reach the end of a 1 s clip.
constexpr double kSlack = 1e-6;

// Passes k >= 0 whose point k + position lies at or before `time`.
double PassesAtOrBefore(double position, double time) {
    // Pass k counts when k <= time - position, and k starts at 0, hence the + 1. Position 0.25 at
    // time 1.25 gives 2, for the points 0.25 and 1.25.
    return time < position ? 0 : std::floor(time - position) + 1;
}

// Passes k >= 0 whose point k + position lies before `time`.
double PassesBefore(double position, double time) {
    // The same input gives 1 here, because the point at 1.25 is reached but not yet behind.
    return time <= position ? 0 : std::ceil(time - position);
}

// Whether playback from `from` to `to` passed `position` of a pass (0 to 1); a looping clip
// passes it once in every pass.
bool Passed(double position, bool loop, double from, double to, bool fromIncluded) {
    // The slack shifts both ends of the span alike, so consecutive steps still meet without a gap
    // or an overlap. A step that ends at 0.9999999 passes position 1, and the next step, which
    // starts there, does not pass it again.
    const double end = to + kSlack;
    if (!loop)
        return (fromIncluded ? position >= from : position > from + kSlack) && position <= end;
    // `fromIncluded` is for a state just entered: no earlier step could have passed its starting
    // point, so an event at position 0 has to count now.
    const double before =
        fromIncluded ? PassesBefore(position, from) : PassesAtOrBefore(position, from + kSlack);
    // The answer is yes or no, so a long step that crosses a point in several passes still reports
    // it once.
    return PassesAtOrBefore(position, end) > before;
}

// Whether the source state of a transition has got as far as its exit time. Inside a pass of a
// looping clip that holds from the exit time to the end of every pass.
bool Reached(const AnimatorState& state, double exitTime, double from, double to) {
    // An exit time of 1 or more counts whole playback, loops included: 2.5 waits for two and a
    // half passes.
    if (!state.loop || exitTime >= 1) return to + kSlack >= exitTime;
    const double pass = to + kSlack - std::floor(to + kSlack);
    // The second test catches a step that crosses both the exit time and the end of the pass. With
    // an exit time of 0.75, going from 1.7 to 2.05 leaves `pass` at 0.05, yet 1.75 was crossed.
    return pass >= exitTime || Passed(exitTime, true, from, to, false);
}

// The shortest turn that takes direction `from` to direction `to` (both of length 1).
Quat FromTo(const Vec3& from, const Vec3& to) {
    const float cosine = glm::dot(from, to);
    if (cosine > 1 - 1e-6f) return Quat(1, 0, 0, 0);
    if (cosine < -1 + 1e-6f) {
        // Opposite directions have a zero cross product, and any axis square to `from` will do. Up
        // serves unless `from` lies along it, and then right is used.
        Vec3 axis = glm::cross(kUp, from);
        if (glm::length(axis) < 1e-3f) axis = glm::cross(kRight, from);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vec3 axis = glm::cross(from, to);
    // s is twice the cosine of half the angle, so s / 2 is w and dividing the cross product by s
    // gives the sine part. For a right angle s is 1.414 and w is 0.707. The opposite case has
    // returned already, so s is not 0.
    const float s = std::sqrt((1 + cosine) * 2);
    return glm::normalize(Quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

// The first object named `name` below `root`, depth first.
Transform* FindDescendant(const Transform& root, std::string_view name) {
    // A child's whole subtree is searched before its next sibling, so with repeated names a deep
    // match under the first child beats a direct second child. `root` itself is not tested.
    for (Transform* child : root.children()) {
        if (child->gameObject().name() == name) return child;
        if (Transform* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------------------

void Animator::OnEnable() {
    // Switching on starts afresh: parameters return to their initial values and each layer to its
    // default state. The order matters, since every call uses what the one before it set up.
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
    Bind();
    Restart();
    BindPose();
    // Works while switched off too: the controller is bound but the animator stays off the list.
    // Join keeps the present slot if there is one, so changing controllers in mid-play does not
    // add the animator twice.
    if (controller_ && isActiveAndEnabled()) {
        Join();
    } else {
        Leave();
    }
}

void Animator::Bind() {
    // `controller` is a field that can be changed from outside at any time, and such a change
    // counts only at the next Bind. bound_ remembers the name that is actually playing, for the
    // messages.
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
    // FireEvents compares this count before and after an operation to notice that values_ and
    // layers_ were rebuilt beneath it.
    ++restarts_;
    values_.clear();
    consumed_.clear();
    layers_.clear();
    deltaPosition_ = Vec3(0, 0, 0);
    deltaRotation_ = Quat(1, 0, 0, 0);
    poseStale_ = true;
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters())
        values_.push_back(p.initial);
    // consumed_ and values_ run parallel to the controller's parameter list, so one index serves
    // all three.
    consumed_.assign(values_.size(), 0);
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
    // system_ stays set after leaving, and Remove ignores an animator without a slot, so OnDisable
    // followed by OnDestroy takes it off the list once.
    if (system_) system_->Remove(*this);
}

int Animator::layerCount() const {
    return static_cast<int>(layers_.size());
}

// ---- parameters -----------------------------------------------------------------------------

void Animator::Miss(const std::string& key, const std::string& message) const {
    // insert tells whether the key is new, so a call repeated every frame logs one line. For
    // parameters the key is the bare name, so SetBool and GetBool with the same wrong name share
    // that line.
    if (missed_.insert(key).second)
        world().log().Debug(gameObject().Path() + ": Animator." + message);
}

int Animator::ParameterIndex(const std::string& name, ParameterType type, const char* call) const {
    const int index = controller_ ? controller_->FindParameter(name) : -1;
    // The type must match exactly: SetFloat on an int parameter is refused, not converted. The
    // index returned is valid for values_ as well.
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
    // The flag stays up over any number of frames until a transition that tests it is taken or
    // ResetTrigger lowers it.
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
    // Without a damping time the value jumps, which also keeps the division below away from 0.
    if (dampTime <= 0) {
        current = value;
        return;
    }
    // Closes a share of the gap that depends on time, not on frame count: from 0 towards 1 with
    // dampTime 0.1, a step of 0.1 s reaches 0.632, and two steps of 0.05 s reach the same. A
    // negative deltaTime counts as 0.
    current += (value - current) * (1 - std::exp(-std::max(deltaTime, 0.0f) / dampTime));
}

float Animator::GetFloat(const std::string& name) const {
    const int i = ParameterIndex(name, ParameterType::Float, "GetFloat");
    return i >= 0 ? values_[static_cast<std::size_t>(i)].number : 0;
}

// ---- states ---------------------------------------------------------------------------------

const Animator::LayerRun* Animator::Layer(int layer, const char* call) const {
    // layers_ is filled from the controller and empty without one, so a non-null result also means
    // that controller_ is set. Callers use controller_ on that strength.
    if (layer >= 0 && layer < layerCount()) return &layers_[static_cast<std::size_t>(layer)];
    const std::string index = std::to_string(layer);
    Miss("layer " + index, std::string(call) + "(layer " + index + ") reads nothing: " +
                               (controller_ ? "controller " + bound_ + " has " +
                                                  std::to_string(layerCount()) + " layers"
                                            : std::string("the animator has no controller")));
    return nullptr;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
    // Static because the result is a reference and must outlive the call.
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
    // Counts passes, not seconds, and goes on past 1: 2.5 in a looping state is the middle of the
    // third pass.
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
    // A blend of 0 switches at once and drops any blend under way. Playing the current state again
    // restarts it, and a negative time starts at 0.
    Enter(index, target, std::max(normalizedTime, 0.0f), 0);
}

void Animator::Enter(std::size_t layer, int state, double normalizedTime, float blend) {
    // Read before the run is overwritten, since it depends on the old state and on how far its
    // blend had got.
    const float leaving = RootSpeed(layer);
    LayerRun& run = layers_[layer];
    // A blend interrupted by another keeps just the state being left, and the older one drops out.
    // blendFrom carries the mixed speed of that moment, so the root speed runs on without a jump.
    run.previous = blend > 0 ? run.state : -1;
    run.previousTime = run.time;
    run.blendFrom = leaving;
    run.blendLength = blend;
    run.blendElapsed = 0;
    run.state = state;
    run.time = normalizedTime;
    run.fresh = true;
    // StepLayer compares this count to see whether an event has already moved the layer to another
    // state.
    ++run.entries;
}

float Animator::RootSpeed(std::size_t layer) const {
    const LayerRun& run = layers_[layer];
    const AnimatorState& state =
        controller_->layers()[layer].states[static_cast<std::size_t>(run.state)];
    const float target = state.rootSpeed * state.speed;
    if (run.blendLength <= 0) return target;
    // Moves in a straight line from the speed at entry to the new state's own. From 2 towards 4,
    // 0.1 s into a blend of 0.4 s, the speed is 2.5.
    return run.blendFrom + (target - run.blendFrom) * (run.blendElapsed / run.blendLength);
}

// ---- stepping -------------------------------------------------------------------------------

void Animator::Step(float deltaTime) {
    // A negative speed counts as 0, so states never play backwards.
    const double playback = static_cast<double>(deltaTime) * std::max(speed, 0.0f);
    deltaPosition_ = Vec3(0, 0, 0);
    deltaRotation_ = Quat(1, 0, 0, 0);
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        // After a false the animator may be off, restarted or destroyed, so the step ends here
        // without touching another member.
        if (!StepLayer(i, playback)) return;
    }
    // Triggers taken are cleared once every layer has seen them, so layers can follow the
    // same trigger.
    for (std::size_t p = 0; p < consumed_.size(); ++p) {
        if (consumed_[p]) values_[p].flag = false;
        consumed_[p] = 0;
    }
    // Just the base layer's speed moves the object. Being read after the layers have stepped, it
    // still equals the old speed when a blend has begun in this very step.
    const auto distance = static_cast<float>(RootSpeed(0) * playback);
    const Vec3 own = deltaPosition_ + Vec3(0, 0, distance);
    // Turned into world axes by the rotation held before this step's own turn. The deltas are set
    // even without applyRootMotion, so that other code can move the object by them.
    deltaPosition_ = transform().rotation() * own;
    // The exact comparison leaves the transform untouched when nothing moved.
    if (applyRootMotion && (own != Vec3(0, 0, 0) || deltaRotation_ != Quat(1, 0, 0, 0))) {
        transform().SetPositionAndRotation(transform().position() + deltaPosition_,
                                           glm::normalize(transform().rotation() * deltaRotation_));
    }
    // Last, because look-at and inverse kinematics aim at world positions and have to start from
    // where the object now stands.
    WritePose();
}

bool Animator::StepLayer(std::size_t index, double playback) {
    const AnimatorLayer& layer = controller_->layers()[index];
    LayerRun& run = layers_[index];
    const AnimatorState& state = layer.states[static_cast<std::size_t>(run.state)];
    // The span from here to the new run.time is what root motion, events and exit times are all
    // judged by, so the old time and the fresh flag are saved before they change.
    const double from = run.time;
    const bool fromIncluded = run.fresh;
    run.time += Rate(state, playback);
    run.fresh = false;
    float fade = 1;
    if (run.blendLength > 0) {
        // Blends run on playback time as well: at speed 2, a blend of 0.2 s is over after 0.1 s of
        // game time.
        run.blendElapsed += static_cast<float>(playback);
        fade = std::min(run.blendElapsed / run.blendLength, 1.0f);
        // On the step that completes the blend the fade is 1 and the state left is dropped, so it
        // adds no more motion or pose.
        if (run.blendElapsed >= run.blendLength) {
            run.blendLength = 0;
            run.previous = -1;
        }
    }
    // Root motion comes from the base layer alone. Other layers advance the state they are leaving
    // just for the pose, where it keeps playing as it fades out.
    if (index == 0) {
        if (run.previous >= 0) {
            const AnimatorState& left = layer.states[static_cast<std::size_t>(run.previous)];
            const double leftFrom = run.previousTime;
            run.previousTime += Rate(left, playback);
            AddRootMotion(left, leftFrom, run.previousTime, 1 - fade, deltaPosition_,
                          deltaRotation_);
        }
        AddRootMotion(state, from, run.time, fade, deltaPosition_, deltaRotation_);
    } else if (run.previous >= 0) {
        run.previousTime += Rate(layer.states[static_cast<std::size_t>(run.previous)], playback);
    }
    if (!state.events.empty()) {
        const unsigned entries = run.entries;
        // On false, `run`, `layer` and `state` may refer to memory already freed. After true the
        // run is looked up again by index.
        if (!FireEvents(state, from, run.time, fromIncluded)) return false;
        // An event that played another state has chosen this layer's next state itself.
        if (layers_[index].entries != entries) return true;
    }
    if (const AnimatorTransition* next = Choose(layer, layers_[index], from)) {
        // Marks just the triggers that the chosen transition tests. Other triggers stay up and can
        // start a later one.
        for (const AnimatorCondition& c : next->conditions) {
            if (c.test == ConditionTest::Trigger)
                consumed_[static_cast<std::size_t>(c.parameter)] = 1;
        }
        // The new state starts at 0. The part of this step that lay beyond the exit time is not
        // carried over.
        Enter(index, next->to, 0, next->duration);
    }
    return true;
}

// ---- clips and blends -----------------------------------------------------------------------

void Animator::Weigh(const AnimatorState& state) {
    // Fills the first n weights, which add up to 1 whenever there is a motion. BindPose has sized
    // weights_ for the state with the most motions.
    const std::size_t n = state.motions.size();
    std::fill(weights_.begin(), weights_.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    if (n == 0) return;
    if (state.blend == BlendType::None || n == 1) {
        weights_[0] = 1;
        return;
    }
    const float x = values_[static_cast<std::size_t>(state.blendX)].number;
    if (state.blend == BlendType::Simple1D) {
        const auto& m = state.motions;
        if (x <= m.front().threshold) {
            weights_[0] = 1;
            return;
        }
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (x <= m[i + 1].threshold) {
                // x lies above m[i].threshold here, or an earlier turn would have returned, so the
                // divisor is above 0. Thresholds 0, 2 and 6 with x = 3 give f = 0.25 and the
                // weights 0, 0.75 and 0.25.
                const float f = (x - m[i].threshold) / (m[i + 1].threshold - m[i].threshold);
                weights_[i] = 1 - f;
                weights_[i + 1] = f;
                return;
            }
        }
        weights_[n - 1] = 1;
        return;
    }
    const Vec2 p(x, values_[static_cast<std::size_t>(state.blendY)].number);
    if (state.blend == BlendType::Cartesian2D) {
        // Gradient bands: each motion weighs by how little the point has gone past it toward
        // any other motion.
        float total = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 pi = state.motions[i].position;
            float w = 1;
            for (std::size_t j = 0; j < n && w > 0; ++j) {
                if (j == i) continue;
                const Vec2 edge = state.motions[j].position - pi;
                // The fraction is how far the point has gone along the line to the other motion.
                // Motions at (0, 0) and (1, 0) with the point at (0.25, 0) weigh 0.75 and 0.25.
                // Starting w at 1 keeps a point on the far side from counting for more.
                w = std::min(w, 1 - glm::dot(p - pi, edge) / glm::dot(edge, edge));
            }
            weights_[i] = std::max(w, 0.0f);
            total += weights_[i];
        }
        // When every motion has been cut to 0 there is nothing to scale, and the first motion
        // plays alone so that the weights still add up to 1.
        if (total <= 0) {
            weights_[0] = 1;
            return;
        }
        for (std::size_t i = 0; i < n; ++i)
            weights_[i] /= total;
        return;
    }
    // Directional: the neighbours by angle around the middle, and the middle by closeness.
    constexpr float kTurn = 6.28318530718f;
    int centre = -1;
    int before = -1;
    int after = -1;
    // Larger than a whole turn, so the first motion off the middle beats it.
    float beforeGap = kTurn + 1;
    float afterGap = kTurn + 1;
    const float angle = std::atan2(p.y, p.x);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 q = state.motions[i].position;
        // A motion at the origin has no direction. It stands for the middle and takes no part in
        // the search for neighbours.
        if (glm::length(q) < 1e-6f) {
            centre = static_cast<int>(i);
            continue;
        }
        float ahead = std::atan2(q.y, q.x) - angle;  // counter-clockwise from the point
        // Wraps the difference into one turn. For a point at 170 degrees and a motion at -170 the
        // difference is -340, which becomes 20 ahead and 340 behind.
        ahead = ahead - kTurn * std::floor(ahead / kTurn);
        // A motion exactly in the point's direction has both gaps 0 and becomes both neighbours.
        const float behind = ahead == 0 ? 0 : kTurn - ahead;
        if (ahead < afterGap) {
            afterGap = ahead;
            after = static_cast<int>(i);
        }
        if (behind < beforeGap) {
            beforeGap = behind;
            before = static_cast<int>(i);
        }
    }
    const float length = glm::length(p);
    // Without a neighbour, or with the point itself in the middle, there is no angle to blend by:
    // the middle motion plays alone or, if there is none, all share equally.
    if (after < 0 || length < 1e-6f) {
        if (centre >= 0) {
            weights_[static_cast<std::size_t>(centre)] = 1;
        } else {
            for (std::size_t i = 0; i < n; ++i)
                weights_[i] = 1.0f / static_cast<float>(n);
        }
        return;
    }
    const float span = beforeGap + afterGap;
    // The nearer neighbour weighs more: 30 degrees from `before` and 60 from `after` give toAfter
    // = 1/3. A span of 0 means that both are the same motion.
    const float toAfter = span > 0 ? beforeGap / span : 0;
    const float reach =
        (1 - toAfter) * glm::length(state.motions[static_cast<std::size_t>(before)].position) +
        toAfter * glm::length(state.motions[static_cast<std::size_t>(after)].position);
    // `reach` is how far out the two neighbours lie in the point's direction. At a length of 0.5
    // and a reach of 2 they share 0.25 and the middle takes 0.75. Past the reach, or without a
    // middle motion, they take everything.
    const float out = centre >= 0 ? std::min(length / reach, 1.0f) : 1.0f;
    if (centre >= 0) weights_[static_cast<std::size_t>(centre)] = 1 - out;
    // Added, not assigned, because `before` and `after` can be one motion, and its two shares must
    // then sum up.
    weights_[static_cast<std::size_t>(before)] += out * (1 - toAfter);
    weights_[static_cast<std::size_t>(after)] += out * toAfter;
}

// Seconds one pass takes: for a blend, the weighted mean of its clips' lengths. Clips of 1 s and
// 0.6 s at equal weights make a pass of 0.8 s. For a blend of several motions this overwrites
// weights_.
float Animator::Length(const AnimatorState& state) {
    if (state.motions.size() <= 1 || state.blend == BlendType::None) return state.clip;
    Weigh(state);
    float length = 0;
    for (std::size_t i = 0; i < state.motions.size(); ++i) {
        length += weights_[i] *
                  controller_->clips()[static_cast<std::size_t>(state.motions[i].clip)]->length;
    }
    return length > 0 ? length : state.clip;
}

double Animator::Rate(const AnimatorState& state, double playback) {
    // Turns seconds into passes: 0.02 s at state speed 1 over a length of 0.8 s is 0.025 of a
    // pass.
    return playback * state.speed / Length(state);
}

void Animator::AddRootMotion(const AnimatorState& state, double from, double to, float weight,
                             Vec3& position, Quat& rotation) {
    if (weight <= 0 || to <= from || state.motions.empty()) return;
    // Weighed again because a Rate call for the other state of a blend may have replaced weights_
    // in between.
    Weigh(state);
    for (std::size_t i = 0; i < state.motions.size(); ++i) {
        const float w = weights_[i] * weight;
        const AnimationClip& clip =
            *controller_->clips()[static_cast<std::size_t>(state.motions[i].clip)];
        if (w <= 0 || !clip.root) continue;
        const ClipTrack& root = *clip.root;
        // Whole passes crossed between the two times add a whole pass of motion each.
        double passes = 0;
        if (state.loop) passes = std::floor(to) - std::floor(from);
        const float a = clip.TimeAt(from, state.loop);
        const float b = clip.TimeAt(to, state.loop);
        Vec3 moved(0, 0, 0);
        Quat turned(1, 0, 0, 0);
        if (!root.position.empty()) {
            const Vec3 pass = Sample(root.position, clip.length) - Sample(root.position, 0);
            // With a 1 s clip that moves 1.4 in even motion, going from 0.9 to 1.1 gives 0.14 -
            // 1.26 + 1.4 = 0.28. Without the whole pass, the wrap would throw the object back.
            moved = Sample(root.position, b) - Sample(root.position, a) +
                    static_cast<float>(passes) * pass;
        }
        if (!root.rotation.empty()) {
            const Quat first = Sample(root.rotation, 0);
            const Quat last = Sample(root.rotation, clip.length);
            if (passes == 0) {
                turned = glm::inverse(Sample(root.rotation, a)) * Sample(root.rotation, b);
            } else {
                // To the end of this pass, whole passes, then from the start of the last one.
                turned = glm::inverse(Sample(root.rotation, a)) * last;
                const Quat pass = glm::inverse(first) * last;
                // Starts at 1 because the first crossing is made up of the partial turns at either
                // end: passes = 1 adds no whole pass, passes = 3 adds two.
                for (double k = 1; k < passes; ++k)
                    turned = turned * pass;
                turned = turned * glm::inverse(first) * Sample(root.rotation, b);
            }
        }
        position += moved * w;
        // Taking the slerp from the identity scales the turn by the weight, as `moved * w` does
        // for the position.
        if (!root.rotation.empty())
            rotation = glm::normalize(rotation * glm::slerp(Quat(1, 0, 0, 0), turned, w));
    }
}

// ---- the pose -------------------------------------------------------------------------------

void Animator::BindPose() {
    // Keep the pose objects had when first bound, so rebinding does not take a played pose for it.
    std::vector<std::pair<Transform*, Pose>> known;
    // Must run before the lists are cleared. Objects that no longer exist fall out here.
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        if (Transform* t = targets_[i].TryGet()) known.emplace_back(t, rest_[i]);
    }
    targets_.clear();
    channels_.clear();
    rest_.clear();
    clipTargets_.clear();
    bones_.fill(nullptr);
    unbound_ = 0;
    poseStale_ = true;
    rig_.reset();
    if (!avatar_.empty()) {
        if (AnimatorLibrary* library = world().Find<AnimatorLibrary>())
            rig_ = library->LoadAvatar(avatar_, gameObject().Path() + ": Animator");
    }
    for (int b = 0; b < kHumanBoneCount; ++b) {
        const auto bone = static_cast<HumanBone>(b);
        const std::string& path = rig_ ? rig_->paths[static_cast<std::size_t>(b)] : std::string();
        // A bone without a path in the avatar is searched by its own name. A path that leads
        // nowhere leaves the bone null, with no search by name after it.
        bones_[static_cast<std::size_t>(b)] =
            path.empty() ? FindDescendant(transform(), ToString(bone)) : transform().Find(path);
    }
    // Gives the one slot of an object, adding it on first use. Several clips, or a bone and a
    // path, can lead to the same object and must share that slot. targets_, channels_ and rest_
    // grow together, so the index fits all three.
    const auto targetOf = [&](Transform* t) {
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            if (targets_[i].Raw() == t) return static_cast<int>(i);
        }
        targets_.emplace_back(t);
        channels_.emplace_back();
        Pose rest{t->localPosition(), t->localRotation(), t->localScale()};
        for (const auto& [object, pose] : known) {
            if (object == t) rest = pose;
        }
        rest_.push_back(rest);
        return static_cast<int>(targets_.size() - 1);
    };
    std::size_t motions = 1;
    if (controller_) {
        for (std::size_t c = 0; c < controller_->clips().size(); ++c) {
            const AnimationClip& clip = *controller_->clips()[c];
            std::vector<int> slots;
            for (const ClipTrack& track : clip.tracks) {
                Transform* t = track.bone ? bones_[static_cast<std::size_t>(*track.bone)].Raw()
                                          : transform().Find(track.path);
                if (!t) {
                    const std::string what = track.bone
                                                 ? std::string("bone ") + ToString(*track.bone)
                                                 : "child " + track.path;
                    if (missed_.insert("bind " + what).second) {
                        world().log().Warning(gameObject().Path() + ": Animator: clip " +
                                              controller_->clipNames()[c] + " moves " + what +
                                              ", which this model does not have" +
                                              (avatar_.empty() ? "" : " (avatar " + avatar_ + ")"));
                    }
                    // The -1 keeps `slots` in step with clip.tracks, and AddState skips it. A
                    // missing target costs just its own track, and the warning comes once even if
                    // binding is repeated.
                    slots.push_back(-1);
                    continue;
                }
                const int slot = targetOf(t);
                Channels& ch = channels_[static_cast<std::size_t>(slot)];
                // Collected over all clips: a channel that no clip keys is left to other code,
                // with the limb and head rotations added below as the exception.
                ch.position = ch.position || !track.position.empty();
                ch.rotation = ch.rotation || !track.rotation.empty();
                ch.scale = ch.scale || !track.scale.empty();
                slots.push_back(slot);
            }
            clipTargets_.push_back(std::move(slots));
        }
        for (const AnimatorLayer& layer : controller_->layers()) {
            for (const AnimatorState& state : layer.states)
                motions = std::max(motions, state.motions.size());
        }
    }
    // The bones the head and the limbs turn are the animator's too: each step starts them from
    // their played pose (or their pose at binding) before they turn.
    for (HumanBone b :
         {HumanBone::Head, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm,
          HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::LeftUpperLeg,
          HumanBone::LeftLowerLeg, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg}) {
        if (Transform* t = bones_[static_cast<std::size_t>(b)].Raw())
            channels_[static_cast<std::size_t>(targetOf(t))].rotation = true;
    }
    pose_.assign(targets_.size(), Pose{});
    sums_.assign(targets_.size(), Sum{});
    weights_.assign(motions, 0.0f);
    // Per layer: state, its pass position, the state left, its pass position, the fade, and
    // the two blend parameters of each state.
    poseKey_.assign(layers_.size() * 9, 0.0f);
    // Nine values for each layer, the same number that PoseChanged writes. One more there needs a
    // larger factor here, or the writes would run past the end.
    lastPoseKey_.assign(layers_.size() * 9, -1.0f);
}

void Animator::Rebind() {
    // For use after the model's objects have changed. States, times and parameters go on as they
    // were, because Restart is not called.
    BindPose();
}

void Animator::SetAvatar(const std::string& rig) {
    avatar_ = rig;
    BindPose();
}

Transform* Animator::GetBoneTransform(HumanBone bone) const {
    return bones_[static_cast<std::size_t>(bone)].TryGet();
}

void Animator::SetLookAtWeight(float weight) {
    lookAtWeight_ = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) {
    ik_[static_cast<std::size_t>(goal)].position = position;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    // The goal and its weight hold until they are set again, and while any weight is above 0 the
    // pose is written on every step.
    ik_[static_cast<std::size_t>(goal)].weight = std::clamp(weight, 0.0f, 1.0f);
}

bool Animator::PoseChanged() {
    const auto passPosition = [](const AnimatorState& state, double time) {
        // A state that does not loop holds its end from 1 on, so its key stops changing and a
        // finished pose is not sampled again.
        if (!state.loop) return static_cast<float>(std::min(time, 1.0));
        return static_cast<float>(time - std::floor(time));
    };
    std::size_t k = 0;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const LayerRun& run = layers_[i];
        const AnimatorLayer& layer = controller_->layers()[i];
        const AnimatorState& state = layer.states[static_cast<std::size_t>(run.state)];
        // Everything the blended pose depends on has to go into the key. A value left out would
        // let the pose freeze while that value changes.
        poseKey_[k++] = static_cast<float>(run.state);
        poseKey_[k++] = passPosition(state, run.time);
        poseKey_[k++] = static_cast<float>(run.previous);
        const AnimatorState* left =
            run.previous >= 0 ? &layer.states[static_cast<std::size_t>(run.previous)] : nullptr;
        poseKey_[k++] = left ? passPosition(*left, run.previousTime) : 0;
        poseKey_[k++] = run.blendLength > 0 ? run.blendElapsed / run.blendLength : 1;
        const auto parameter = [&](int index) {
            return index >= 0 ? values_[static_cast<std::size_t>(index)].number : 0.0f;
        };
        poseKey_[k++] = parameter(state.blendX);
        poseKey_[k++] = parameter(state.blendY);
        poseKey_[k++] = left ? parameter(left->blendX) : 0;
        poseKey_[k++] = left ? parameter(left->blendY) : 0;
    }
    if (!poseStale_ && poseKey_ == lastPoseKey_) return false;
    // A swap saves the copy. The old values left in poseKey_ are all overwritten by the next call.
    std::swap(poseKey_, lastPoseKey_);
    poseStale_ = false;
    return true;
}

// Adds one state's share to sums_, which the caller has cleared for the layer. The weight sums
// record how much of each channel was keyed, so that WritePose can fill the rest from below.
void Animator::AddState(const AnimatorState& state, double time, float weight) {
    if (weight <= 0 || state.motions.empty()) return;
    Weigh(state);
    for (std::size_t m = 0; m < state.motions.size(); ++m) {
        const float w = weights_[m] * weight;
        if (w <= 0) continue;
        const auto clipIndex = static_cast<std::size_t>(state.motions[m].clip);
        const AnimationClip& clip = *controller_->clips()[clipIndex];
        const std::vector<int>& slots = clipTargets_[clipIndex];
        // All motions of a blend are read at the same part of their pass, so a walk and a run of
        // different lengths keep their feet together.
        const float at = clip.TimeAt(time, state.loop);
        for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
            if (slots[k] < 0) continue;
            const ClipTrack& track = clip.tracks[k];
            Sum& sum = sums_[static_cast<std::size_t>(slots[k])];
            if (!track.position.empty()) {
                sum.position += Sample(track.position, at) * w;
                sum.positionWeight += w;
            }
            if (!track.rotation.empty()) {
                Quat q = Sample(track.rotation, at);
                const Vec4 v(q.x, q.y, q.z, q.w);
                // Quaternions q and -q are one rotation: add them on the same side.
                sum.rotation += (glm::dot(v, sum.rotation) < 0 ? -v : v) * w;
                sum.rotationWeight += w;
            }
            if (!track.scale.empty()) {
                sum.scale += Sample(track.scale, at) * w;
                sum.scaleWeight += w;
            }
        }
    }
}

void Animator::WritePose() {
    if (!controller_) return;
    // A bound object destroyed or moved out of the model since binding: bind afresh.
    for (const Ref<Transform>& t : targets_) {
        if (!t || !t.Raw()->IsChildOf(transform())) {
            BindPose();
            break;
        }
    }
    const bool solving =
        lookAtWeight_ > 0 ||
        std::any_of(ik_.begin(), ik_.end(), [](const IKGoal& g) { return g.weight > 0; });
    // Called before the early return and outside its condition, so that the stored key stays
    // current while a solver runs.
    const bool changed = PoseChanged();
    // solvedLast_ forces one more full write after look-at or inverse kinematics ends. Otherwise
    // the bones they turned would stay that way under an unchanged pose.
    if (!changed && !solving && !solvedLast_) return;
    solvedLast_ = solving;

    // Each step builds on the pose held at binding, not on the last result, so whatever no playing
    // clip keys returns to rest.
    std::copy(rest_.begin(), rest_.end(), pose_.begin());
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const LayerRun& run = layers_[i];
        const AnimatorLayer& layer = controller_->layers()[i];
        std::fill(sums_.begin(), sums_.end(), Sum{});
        // On the step that starts a blend this is 0, so the pose shown is still wholly that of the
        // state being left.
        const float fade = run.blendLength > 0 ? run.blendElapsed / run.blendLength : 1;
        if (run.previous >= 0) {
            AddState(layer.states[static_cast<std::size_t>(run.previous)], run.previousTime,
                     1 - fade);
        }
        AddState(layer.states[static_cast<std::size_t>(run.state)], run.time,
                 run.previous >= 0 ? fade : 1);
        // The base layer covers in full whatever its own weight says, as there is just the rest
        // pose beneath it.
        const float cover = i == 0 ? 1 : layer.weight;
        if (cover <= 0) continue;
        for (std::size_t t = 0; t < targets_.size(); ++t) {
            const Sum& sum = sums_[t];
            Pose& pose = pose_[t];
            // What a layer's clips leave unkeyed, or key by less than full weight, shows the
            // pose below.
            if (sum.positionWeight > 0) {
                // A position keyed with a total weight of 0.4 keeps 0.6 of the pose beneath. The
                // sum is already weighted, so it is not multiplied again.
                const Vec3 mine =
                    sum.position + pose.position * std::max(1 - sum.positionWeight, 0.0f);
                pose.position = glm::mix(pose.position, mine, cover);
            }
            if (sum.scaleWeight > 0) {
                const Vec3 mine = sum.scale + pose.scale * std::max(1 - sum.scaleWeight, 0.0f);
                pose.scale = glm::mix(pose.scale, mine, cover);
            }
            if (sum.rotationWeight > 0) {
                Vec4 below(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w);
                // Flipped to the side of the sum, or two nearly equal rotations of opposite sign
                // would cancel out when added.
                if (glm::dot(below, sum.rotation) < 0) below = -below;
                const Vec4 v = sum.rotation + below * std::max(1 - sum.rotationWeight, 0.0f);
                const Quat mine = glm::normalize(Quat(v.w, v.x, v.y, v.z));
                pose.rotation = cover < 1 ? glm::slerp(pose.rotation, mine, cover) : mine;
            }
        }
    }
    for (std::size_t t = 0; t < targets_.size(); ++t) {
        Transform& target = *targets_[t].Raw();
        const Channels& ch = channels_[t];
        const Pose& pose = pose_[t];
        // Unchanged values are left alone, so what watches the transform sees no move.
        if (ch.position && target.localPosition() != pose.position)
            target.SetLocalPosition(pose.position);
        if (ch.rotation && target.localRotation() != pose.rotation)
            target.SetLocalRotation(pose.rotation);
        if (ch.scale && target.localScale() != pose.scale) target.SetLocalScale(pose.scale);
    }
    // The solvers read world positions of bones, so the played pose must be on the transforms
    // first.
    if (lookAtWeight_ > 0) SolveLookAt();
    for (int g = 0; g < 4; ++g) {
        if (ik_[static_cast<std::size_t>(g)].weight > 0) SolveIK(static_cast<AvatarIKGoal>(g));
    }
}

// ---- look-at and inverse kinematics ---------------------------------------------------------

void Animator::SolveLookAt() {
    Transform* head = bones_[static_cast<std::size_t>(HumanBone::Head)].TryGet();
    if (!head) {
        // Bit 0 of unbound_ stands for the head, bits 1 to 4 for the limb chains. They save
        // building the message every frame, and BindPose clears them because a new binding may
        // find the bones.
        if (!(unbound_ & 1u))
            Miss("look-at", "SetLookAtWeight: the model has no Head bone to turn");
        unbound_ |= 1u;
        return;
    }
    const Vec3 to = lookAt_ - head->position();
    if (glm::length(to) < 1e-5f) return;
    const Vec3 facing = head->forward();
    Quat turn = FromTo(facing, glm::normalize(to));
    constexpr float kLimit = glm::radians(80.0f);
    const float angle = glm::angle(turn);
    float share = lookAtWeight_;
    // Caps the full turn at 80 degrees: for a target 160 degrees away the share halves, so weight
    // 1 turns the head by 80 and weight 0.5 by 40.
    if (angle > kLimit) share *= kLimit / angle;
    turn = glm::slerp(Quat(1, 0, 0, 0), turn, share);
    // Multiplied from the left because the turn is worked out in world axes.
    head->SetRotation(glm::normalize(turn * head->rotation()));
}

void Animator::SolveIK(AvatarIKGoal goal) {
    // Indexed by the goal's value, so the rows must keep the order of AvatarIKGoal.
    static constexpr HumanBone kChains[4][3] = {
        {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
        {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot},
        {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
        {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand}};
    const auto g = static_cast<std::size_t>(goal);
    Transform* upper = bones_[static_cast<std::size_t>(kChains[g][0])].TryGet();
    Transform* lower = bones_[static_cast<std::size_t>(kChains[g][1])].TryGet();
    Transform* end = bones_[static_cast<std::size_t>(kChains[g][2])].TryGet();
    if (!upper || !lower || !end) {
        const unsigned bit = 2u << g;
        if (unbound_ & bit) return;
        unbound_ |= bit;
        Miss(std::string("ik ") + ToString(kChains[g][2]),
             std::string("SetIKPositionWeight: the model lacks a bone of the ") +
                 ToString(kChains[g][2]) + " chain");
        return;
    }
    const Vec3 a = upper->position();
    const Vec3 b = lower->position();
    const Vec3 c = end->position();
    // The weight moves the target, not the joint angles: at 0.5 the limb reaches for the point
    // halfway between its played end and the goal.
    const Vec3 target = glm::mix(c, ik_[g].position, ik_[g].weight);
    const float ab = glm::length(b - a);
    const float bc = glm::length(c - b);
    if (ab < 1e-5f || bc < 1e-5f) return;
    // Two bones can span distances from the difference to the sum of their lengths. Bones of 0.5
    // and 0.4 with a target 2 away get a reach of 0.8999, which leaves the joint just short of
    // straight.
    const float reach =
        std::clamp(glm::length(target - a), std::abs(ab - bc) + 1e-4f, ab + bc - 1e-4f);

    // Bend at the middle joint, in the chain's own plane, to the angle that spans `reach`;
    // a straight chain bends about the model's right axis (knees and elbows forward).
    Vec3 axis = glm::cross(a - b, c - b);
    if (glm::length(axis) < 1e-6f * ab * bc) axis = transform().right();
    axis = glm::normalize(axis);
    const float now =
        std::acos(std::clamp(glm::dot(glm::normalize(a - b), glm::normalize(c - b)), -1.0f, 1.0f));
    // Law of cosines for the angle at the middle joint: bones of length 1 and a reach of 1 give a
    // cosine of 0.5, so 60 degrees.
    const float wanted =
        std::acos(std::clamp((ab * ab + bc * bc - reach * reach) / (2 * ab * bc), -1.0f, 1.0f));
    // A positive turn about this axis carries the end away from the root joint, so wanted > now
    // opens the limb.
    lower->SetRotation(glm::normalize(glm::angleAxis(wanted - now, axis) * lower->rotation()));

    // Then swing the whole chain from its root so that its end points at the target.
    const Vec3 toEnd = end->position() - a;
    const Vec3 toTarget = target - a;
    if (glm::length(toEnd) < 1e-6f || glm::length(toTarget) < 1e-6f) return;
    const Quat swing = FromTo(glm::normalize(toEnd), glm::normalize(toTarget));
    // The bend has set the distance from root to end, so turning the root alone brings the end
    // onto a target within reach.
    upper->SetRotation(glm::normalize(swing * upper->rotation()));
}

bool Animator::FireEvents(const AnimatorState& state, double from, double to, bool fromIncluded) {
    // An operation may switch this animator off, restart it, give it another controller or,
    // through a scene switch, destroy it: hold on to what the loop reads and look after each.
    std::shared_ptr<const AnimatorController> keep;
    Ref<Animator> self;
    const unsigned restarts = restarts_;
    for (const AnimatorEvent& event : state.events) {
        if (!Passed(event.position, state.loop, from, to, fromIncluded)) continue;
        // Taken at the first event that fires, so a step without one pays for neither reference.
        if (!keep) {
            keep = controller_;
            self = Ref<Animator>(this);
        }
        SendEvent(state, event);
        // `self` is tested first, because the other two are members and can be read only while the
        // animator exists. A plain Play from an event fails none of the tests, and the remaining
        // events still fire.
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
        // Every component that has the method gets the event, in the object's component order, not
        // just the first.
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
        // An earlier receiver may have removed this one, and TryGet then gives null.
        if (Component* c = r.component.TryGet())
            world().Guard(*c, hook, [&] { r.method->call(*c, event.argument); });
    }
}

const AnimatorTransition* Animator::Choose(const AnimatorLayer& layer, const LayerRun& run,
                                           double from) const {
    const AnimatorState& state = layer.states[static_cast<std::size_t>(run.state)];
    for (const AnimatorTransition& t : layer.anyTransitions) {
        // Transitions from any state are tried first and the first that holds wins, so list order
        // is priority. Skipping the current state keeps a condition that stays true from
        // restarting it on every step.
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
    // With no conditions all_of is true, so the exit time alone decides. A transition with neither
    // is taken on the first step.
    return std::all_of(transition.conditions.begin(), transition.conditions.end(),
                       [this](const AnimatorCondition& c) { return Holds(c); });
}

bool Animator::Holds(const AnimatorCondition& condition) const {
    // The test decides which field of the two values counts. Number comparisons are strict, so at
    // the limit itself neither greater nor less holds.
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
