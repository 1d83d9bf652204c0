// The animator's playback: stepping each layer, weighing clips and blends, firing clip events
// and choosing transitions.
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
    // Example: position 0.25 and time 2.5 give floor(2.25) + 1 = 3, for the points 0.25, 1.25 and
    // 2.25.
    return time < position ? 0 : std::floor(time - position) + 1;
}

// Passes k >= 0 whose point k + position lies before `time`.
double PassesBefore(double position, double time) {
    // A point exactly at `time` is left out: position 0.25 and time 2.25 give ceil(2) = 2, for
    // 0.25 and 1.25.
    return time <= position ? 0 : std::ceil(time - position);
}

// Whether playback from `from` to `to` passed `position` of a pass (0 to 1); a looping clip
// passes it once in every pass.
bool Passed(double position, bool loop, double from, double to, bool fromIncluded) {
    // The slack sits on both ends of the interval. A point accepted slightly early at the end of
    // one step is then excluded at the start of the next, so it does not count twice.
    const double end = to + kSlack;
    if (!loop)
        return (fromIncluded ? position >= from : position > from + kSlack) && position <= end;
    // For a loop, the passes completed before the step are compared with those completed by its
    // end. Position 0.9 from 0.8 to 2.0 gives 0 against 2, which is still a single true, so a long
    // step reports the point once.
    const double before =
        fromIncluded ? PassesBefore(position, from) : PassesAtOrBefore(position, from + kSlack);
    return PassesAtOrBefore(position, end) > before;
}

// Whether the source state of a transition has got as far as its exit time. Inside a pass of a
// looping clip that holds from the exit time to the end of every pass.
bool Reached(const AnimatorState& state, double exitTime, double from, double to) {
    // Times are not wrapped at the end of a pass, so an exit time of 2 on a looping state means
    // after two full passes.
    if (!state.loop || exitTime >= 1) return to + kSlack >= exitTime;
    const double pass = to + kSlack - std::floor(to + kSlack);
    // The second test catches a step that jumps over the window. With exit time 0.9, a step from
    // 0.85 to 1.05 ends at 0.05 of the next pass, yet it did pass 0.9.
    return pass >= exitTime || Passed(exitTime, true, from, to, false);
}

}  // namespace

// ---- stepping -------------------------------------------------------------------------------

void Animator::Step(float deltaTime) {
    // A negative speed counts as 0, so it halts playback instead of running it backwards.
    const double playback = static_cast<double>(deltaTime) * std::max(speed, 0.0f);
    deltaPosition_ = Vec3(0, 0, 0);
    deltaRotation_ = Quat(1, 0, 0, 0);
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        // False means an event operation may have destroyed or restarted this animator, so no
        // member may be touched after it; the rest of the step is dropped.
        if (!StepLayer(i, playback)) return;
    }
    // Triggers taken are cleared once every layer has seen them, so layers can follow the
    // same trigger.
    for (std::size_t p = 0; p < consumed_.size(); ++p) {
        if (consumed_[p]) values_[p].flag = false;
        consumed_[p] = 0;
    }
    const auto distance = static_cast<float>(RootSpeed(0) * playback);
    // Root motion is gathered in the object's own space, with forward along +z, and turned into
    // world space on the next line. The deltas are computed even when applyRootMotion is off.
    const Vec3 own = deltaPosition_ + Vec3(0, 0, distance);
    deltaPosition_ = transform().rotation() * own;
    if (applyRootMotion && (own != Vec3(0, 0, 0) || deltaRotation_ != Quat(1, 0, 0, 0))) {
        // Both arguments use the rotation from before this step. Normalising keeps repeated
        // products from drifting away from unit length.
        transform().SetPositionAndRotation(transform().position() + deltaPosition_,
                                           glm::normalize(transform().rotation() * deltaRotation_));
    }
    WritePose();
}

// Advances one layer in a fixed order: time, cross-fade, root motion (layer 0), events, then at
// most one transition. Returns false when the caller must stop using this animator.
bool Animator::StepLayer(std::size_t index, double playback) {
    const AnimatorLayer& layer = controller_->layers()[index];
    LayerRun& run = layers_[index];
    const AnimatorState& state = layer.states[static_cast<std::size_t>(run.state)];
    const double from = run.time;
    // Read before it is cleared below: while it is set, an event exactly at the starting time
    // counts as passed, which the usual exclusive start would miss.
    const bool fromIncluded = run.fresh;
    run.time += Rate(state, playback);
    run.fresh = false;
    float fade = 1;
    if (run.blendLength > 0) {
        run.blendElapsed += static_cast<float>(playback);
        // With a blend length of 0.2 s and 0.05 s elapsed, fade is 0.25: the new state moves the
        // root by a quarter of its motion and the old one by three quarters.
        fade = std::min(run.blendElapsed / run.blendLength, 1.0f);
        if (run.blendElapsed >= run.blendLength) {
            // A finished fade forgets the old state here, so it adds no root motion in this step,
            // and fade is already 1 for the new one.
            run.blendLength = 0;
            run.previous = -1;
        }
    }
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
        // Higher layers move no root, but their outgoing state must keep playing while it fades.
        run.previousTime += Rate(layer.states[static_cast<std::size_t>(run.previous)], playback);
    }
    if (!state.events.empty()) {
        // The counter is read before the events and compared after them, to notice an operation
        // that made this layer enter a state. Choosing a transition as well would override that
        // choice.
        const unsigned entries = run.entries;
        if (!FireEvents(state, from, run.time, fromIncluded)) return false;
        // An event that played another state has chosen this layer's next state itself.
        if (layers_[index].entries != entries) return true;
    }
    if (const AnimatorTransition* next = Choose(layer, layers_[index], from)) {
        for (const AnimatorCondition& c : next->conditions) {
            // The trigger is just marked here; its flag stays set so that the layers after this
            // one can still test it in the same step.
            if (c.test == ConditionTest::Trigger)
                consumed_[static_cast<std::size_t>(c.parameter)] = 1;
        }
        Enter(index, next->to, 0, next->duration);
    }
    return true;
}

// ---- clips and blends -----------------------------------------------------------------------

void Animator::Weigh(const AnimatorState& state) {
    // Fills the first n entries of weights_ with the share of each motion. The buffer is shared by
    // all states and is not resized here, so it must already hold n entries, and callers must use
    // the result before weighing another state.
    const std::size_t n = state.motions.size();
    std::fill(weights_.begin(), weights_.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    if (n == 0) return;
    // This case reads no parameter, so blendX may be -1 here.
    if (state.blend == BlendType::None || n == 1) {
        weights_[0] = 1;
        return;
    }
    const float x = values_[static_cast<std::size_t>(state.blendX)].number;
    if (state.blend == BlendType::Simple1D) {
        const auto& m = state.motions;
        // Below the first threshold the first motion plays alone; beyond the last one, the last
        // does.
        if (x <= m.front().threshold) {
            weights_[0] = 1;
            return;
        }
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (x <= m[i + 1].threshold) {
                // Thresholds 0 and 0.5 with x = 0.2 give f = 0.4, so weights 0.6 and 0.4. The
                // earlier tests leave x above m[i].threshold and at most the next one, so the
                // divisor is positive.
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
                // The dot product over the squared edge length is how far the point has gone from
                // motion i (0) to motion j (1). The worst j decides. With motions at (0, 0) and
                // (0, 1) and the point at (0, 0.25), the weights are 0.75 and 0.25. Motions need
                // distinct positions, as the edge length divides.
                w = std::min(w, 1 - glm::dot(p - pi, edge) / glm::dot(edge, edge));
            }
            weights_[i] = std::max(w, 0.0f);
            total += weights_[i];
        }
        // Keeps the normalisation below from dividing by zero.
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
    // Starting above a full turn lets the first motion off the middle win both comparisons, so
    // before and after are set together.
    float beforeGap = kTurn + 1;
    float afterGap = kTurn + 1;
    const float angle = std::atan2(p.y, p.x);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 q = state.motions[i].position;
        if (glm::length(q) < 1e-6f) {
            centre = static_cast<int>(i);
            continue;
        }
        float ahead = std::atan2(q.y, q.x) - angle;  // counter-clockwise from the point
        // Wraps the angle into one turn: -90 degrees becomes 270 ahead, hence 90 behind.
        ahead = ahead - kTurn * std::floor(ahead / kTurn);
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
    // Either no motion lies off the middle, or the point is so near it that its angle means
    // nothing. The middle motion then plays alone, or all share equally if there is none.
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
    // A motion 30 degrees behind and one 60 ahead give toAfter = 1/3, so the nearer one gets 2/3.
    // If the point lies exactly in a motion's direction, both gaps are 0 and that motion is both
    // neighbours.
    const float toAfter = span > 0 ? beforeGap / span : 0;
    const float reach =
        (1 - toAfter) * glm::length(state.motions[static_cast<std::size_t>(before)].position) +
        toAfter * glm::length(state.motions[static_cast<std::size_t>(after)].position);
    // The middle fades out as the point nears the neighbours' distance: with both at distance 1
    // and the point at 0.25, the middle keeps 0.75. Beyond that distance it has no share.
    const float out = centre >= 0 ? std::min(length / reach, 1.0f) : 1.0f;
    if (centre >= 0) weights_[static_cast<std::size_t>(centre)] = 1 - out;
    // Added rather than assigned, because before and after can be the same motion, which must then
    // receive both shares.
    weights_[static_cast<std::size_t>(before)] += out * (1 - toAfter);
    weights_[static_cast<std::size_t>(after)] += out * toAfter;
}

// Two clips of 1.0 s and 0.6 s at equal weight give 0.8 s. For a blend this overwrites weights_.
float Animator::Length(const AnimatorState& state) {
    if (state.motions.size() <= 1 || state.blend == BlendType::None) return state.clip;
    Weigh(state);
    float length = 0;
    for (std::size_t i = 0; i < state.motions.size(); ++i) {
        length += weights_[i] *
                  controller_->clips()[static_cast<std::size_t>(state.motions[i].clip)]->length;
    }
    // Rate divides by this result, so a sum that is not positive falls back to the state's own
    // length.
    return length > 0 ? length : state.clip;
}

double Animator::Rate(const AnimatorState& state, double playback) {
    // Turns seconds into passes of the clip: 0.02 s at speed 1 on a 2 s clip advances the time by
    // 0.01.
    return playback * state.speed / Length(state);
}

void Animator::AddRootMotion(const AnimatorState& state, double from, double to, float weight,
                             Vec3& position, Quat& rotation) {
    if (weight <= 0 || to <= from || state.motions.empty()) return;
    // Weighed again because weights_ may hold the shares of the other state in a cross-fade.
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
            // From 0.9 to 2.1 the root crosses two pass ends. At a steady 1 unit per pass this
            // gives 0.1 - 0.9 + 2 = 1.2 units.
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
                // Starts at 1 because the two partial passes around the loop make up for one
                // crossing: from 0.9 to 2.1 passes is 2, and one whole pass lies between. Turns
                // are multiplied in playing order since rotations do not commute.
                for (double k = 1; k < passes; ++k)
                    turned = turned * pass;
                turned = turned * glm::inverse(first) * Sample(root.rotation, b);
            }
        }
        position += moved * w;
        if (!root.rotation.empty())
            rotation = glm::normalize(rotation * glm::slerp(Quat(1, 0, 0, 0), turned, w));
    }
}

// Returns false when an operation has made it unsafe to go on with this step; StepLayer and Step
// then return at once.
bool Animator::FireEvents(const AnimatorState& state, double from, double to, bool fromIncluded) {
    // An operation may switch this animator off, restart it, give it another controller or,
    // through a scene switch, destroy it: hold on to what the loop reads and look after each.
    std::shared_ptr<const AnimatorController> keep;
    Ref<Animator> self;
    const unsigned restarts = restarts_;
    for (const AnimatorEvent& event : state.events) {
        if (!Passed(event.position, state.loop, from, to, fromIncluded)) continue;
        if (!keep) {
            // `state` and `event` are references into the controller, so this share keeps them
            // valid if the operation replaces it. It is taken at the first event that fires,
            // sparing steps without one.
            keep = controller_;
            self = Ref<Animator>(this);
        }
        SendEvent(state, event);
        // `self` is tested first, because the other two read members of an object that may be
        // gone.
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
        // An earlier receiver may have destroyed this component, in which case it is skipped.
        if (Component* c = r.component.TryGet())
            world().Guard(*c, hook, [&] { r.method->call(*c, event.argument); });
    }
}

const AnimatorTransition* Animator::Choose(const AnimatorLayer& layer, const LayerRun& run,
                                           double from) const {
    const AnimatorState& state = layer.states[static_cast<std::size_t>(run.state)];
    for (const AnimatorTransition& t : layer.anyTransitions) {
        // Skipping the current state stops an "Any" transition from re-entering its target on
        // every step while its conditions hold. A state's own transitions may lead back to itself.
        if (t.to != run.state && Holds(t, state, from, run.time)) return &t;
    }
    for (const AnimatorTransition& t : state.transitions) {
        // The first transition that holds wins, so the order in the list is the priority.
        if (Holds(t, state, from, run.time)) return &t;
    }
    return nullptr;
}

bool Animator::Holds(const AnimatorTransition& transition, const AnimatorState& state, double from,
                     double to) const {
    if (transition.hasExitTime && !Reached(state, transition.exitTime, from, to)) return false;
    // With no conditions this is true, so the exit time alone decides.
    return std::all_of(transition.conditions.begin(), transition.conditions.end(),
                       [this](const AnimatorCondition& c) { return Holds(c); });
}

bool Animator::Holds(const AnimatorCondition& condition) const {
    const ParameterValue& v = values_[static_cast<std::size_t>(condition.parameter)];
    const ParameterValue& limit = condition.threshold;
    switch (condition.test) {
        // Testing a trigger does not clear it; StepLayer marks it when the transition is taken,
        // and Step clears it after all layers.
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
