// The animator's pose: binding the bones, writing the weighed clips onto them, the head's
// look-at and the two-bone IK.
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

// The shortest turn that takes direction `from` to direction `to` (both of length 1).
Quat FromTo(const Vec3& from, const Vec3& to) {
    // Both vectors must have length 1, because the dot product is read as the cosine of the angle
    // between them.
    const float cosine = glm::dot(from, to);
    if (cosine > 1 - 1e-6f) return Quat(1, 0, 0, 0);
    // For opposite directions the cross product vanishes and s below would be 0, so the general
    // formula cannot be used. A half turn about an axis perpendicular to from does the job; kRight
    // steps in when from lies along kUp and that cross product is too short to normalize.
    if (cosine < -1 + 1e-6f) {
        Vec3 axis = glm::cross(kUp, from);
        if (glm::length(axis) < 1e-3f) axis = glm::cross(kRight, from);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vec3 axis = glm::cross(from, to);
    // s is twice the cosine of half the angle, and the cross product has the length of the sine of
    // the full angle, so dividing by s leaves the sine of half the angle. For a right angle the
    // cosine is 0, s is 1.414, w is 0.707 and the vector part has length 0.707.
    const float s = std::sqrt((1 + cosine) * 2);
    return glm::normalize(Quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

// The first object named `name` below `root`, depth first.
Transform* FindDescendant(const Transform& root, std::string_view name) {
    // A child is tested before its own subtree, and that whole subtree before the next sibling.
    // The root itself is not tested, so an animator's object named like a bone is not taken for
    // it.
    for (Transform* child : root.children()) {
        if (child->gameObject().name() == name) return child;
        if (Transform* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

// ---- the pose -------------------------------------------------------------------------------

void Animator::BindPose() {
    // Keep the pose objects had when first bound, so rebinding does not take a played pose for it.
    std::vector<std::pair<Transform*, Pose>> known;
    // rest_ runs parallel to targets_, so index i pairs an object with its rest pose. Objects that
    // are gone drop out here.
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        if (Transform* t = targets_[i].TryGet()) known.emplace_back(t, rest_[i]);
    }
    // targets_, channels_ and rest_ share one slot index and must be cleared and grown together;
    // clipTargets_ holds those indices, so old ones would point at the wrong objects.
    targets_.clear();
    channels_.clear();
    rest_.clear();
    clipTargets_.clear();
    bones_.fill(nullptr);
    unbound_ = 0;
    // Makes the next PoseChanged report a change even if states and times are the same, so the new
    // targets get written.
    poseStale_ = true;
    rig_.reset();
    if (!avatar_.empty()) {
        if (AnimatorLibrary* library = world().Find<AnimatorLibrary>())
            rig_ = library->LoadAvatar(avatar_, gameObject().Path() + ": Animator");
    }
    // A path from the avatar takes precedence, and the search by name serves only bones without
    // one. A path that leads nowhere is not retried by name.
    for (int b = 0; b < kHumanBoneCount; ++b) {
        const auto bone = static_cast<HumanBone>(b);
        const std::string& path = rig_ ? rig_->paths[static_cast<std::size_t>(b)] : std::string();
        bones_[static_cast<std::size_t>(b)] =
            path.empty() ? FindDescendant(transform(), ToString(bone)) : transform().Find(path);
    }
    // Gives the slot of an object, adding one on first sight. Clips that move the same object
    // therefore share a slot, which is what lets AddState blend them in one sum.
    const auto targetOf = [&](Transform* t) {
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            if (targets_[i].Raw() == t) return static_cast<int>(i);
        }
        targets_.emplace_back(t);
        channels_.emplace_back();
        Pose rest{t->localPosition(), t->localRotation(), t->localScale()};
        // A rest pose kept from the earlier binding wins over the current local values, which may
        // already be the result of a played clip.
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
                    // The key leaves out the clip's name, so a bone or child missing from several
                    // clips is reported for the first one only. missed_ is not cleared by binding,
                    // so a rebind does not repeat the warning.
                    if (missed_.insert("bind " + what).second) {
                        world().log().Warning(gameObject().Path() + ": Animator: clip " +
                                              controller_->clipNames()[c] + " moves " + what +
                                              ", which this model does not have" +
                                              (avatar_.empty() ? "" : " (avatar " + avatar_ + ")"));
                    }
                    // The -1 keeps slots in step with clip.tracks; AddState indexes both with the
                    // same k and skips negative slots.
                    slots.push_back(-1);
                    continue;
                }
                const int slot = targetOf(t);
                Channels& ch = channels_[static_cast<std::size_t>(slot)];
                // Flags gather over all clips. A channel that stays false is not written by
                // WritePose, so other code can move that part of the transform.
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
        // Hands and feet are not in the list because SolveIK only reads their positions and turns
        // the two joints above them.
        if (Transform* t = bones_[static_cast<std::size_t>(b)].Raw())
            channels_[static_cast<std::size_t>(targetOf(t))].rotation = true;
    }
    pose_.assign(targets_.size(), Pose{});
    sums_.assign(targets_.size(), Sum{});
    // AddState indexes the weights by motion, so there must be room for the state with the most
    // motions.
    weights_.assign(motions, 0.0f);
    // Per layer: state, its pass position, the state left, its pass position, the fade, and
    // the two blend parameters of each state.
    poseKey_.assign(layers_.size() * 9, 0.0f);
    // Must be as long as poseKey_, since PoseChanged swaps the two.
    lastPoseKey_.assign(layers_.size() * 9, -1.0f);
}

void Animator::Rebind() {
    BindPose();
}

// Objects bound both before and after the change keep their first rest pose. With an empty name
// every bone is searched for by its own name.
void Animator::SetAvatar(const std::string& rig) {
    avatar_ = rig;
    BindPose();
}

// Null for a bone that the last binding did not find.
Transform* Animator::GetBoneTransform(HumanBone bone) const {
    return bones_[static_cast<std::size_t>(bone)].TryGet();
}

// Any weight above 0 makes WritePose rewrite the pose on each call, even when the clips stand
// still.
void Animator::SetLookAtWeight(float weight) {
    lookAtWeight_ = std::clamp(weight, 0.0f, 1.0f);
}

// The position is in the space of Transform::position(), not local to the model, and has no effect
// until the goal's weight is above 0.
void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) {
    ik_[static_cast<std::size_t>(goal)].position = position;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    ik_[static_cast<std::size_t>(goal)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Gathers nine floats per layer into a key and compares it with the key of the last change. A true
// result also stores the new key and clears poseStale_, so a second call straight after returns
// false; call it once per WritePose.
bool Animator::PoseChanged() {
    // Time counts in passes of the state. At 2.25 a looping state gives 0.25, while one that does
    // not loop gives 1 and stays there, so a finished state stops counting as change.
    const auto passPosition = [](const AnimatorState& state, double time) {
        if (!state.loop) return static_cast<float>(std::min(time, 1.0));
        return static_cast<float>(time - std::floor(time));
    };
    std::size_t k = 0;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const LayerRun& run = layers_[i];
        const AnimatorLayer& layer = controller_->layers()[i];
        const AnimatorState& state = layer.states[static_cast<std::size_t>(run.state)];
        poseKey_[k++] = static_cast<float>(run.state);
        poseKey_[k++] = passPosition(state, run.time);
        poseKey_[k++] = static_cast<float>(run.previous);
        // A negative previous means no state is being left; its entries are then 0.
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
    // Swapping avoids a copy. The old key left in poseKey_ does no harm, as the next call
    // overwrites all nine entries of each layer.
    std::swap(poseKey_, lastPoseKey_);
    poseStale_ = false;
    return true;
}

// Adds the state's samples, scaled by weight, to sums_ without normalizing; WritePose makes up
// whatever is short of full weight. A quarter into a fade, the state being left adds with 0.75 and
// the new one with 0.25.
void Animator::AddState(const AnimatorState& state, double time, float weight) {
    if (weight <= 0 || state.motions.empty()) return;
    // Must precede the loop, which reads the motion weights from weights_.
    Weigh(state);
    for (std::size_t m = 0; m < state.motions.size(); ++m) {
        const float w = weights_[m] * weight;
        if (w <= 0) continue;
        const auto clipIndex = static_cast<std::size_t>(state.motions[m].clip);
        const AnimationClip& clip = *controller_->clips()[clipIndex];
        const std::vector<int>& slots = clipTargets_[clipIndex];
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

// Rebinds if needed, blends the layers into pose_ from the bottom up, writes the result to the
// transforms, then lets look-at and IK turn bones on top of it.
void Animator::WritePose() {
    if (!controller_) return;
    // A bound object destroyed or moved out of the model since binding: bind afresh.
    for (const Ref<Transform>& t : targets_) {
        // The loop must end after BindPose, which has rebuilt targets_ and so invalidated its
        // iterators.
        if (!t || !t.Raw()->IsChildOf(transform())) {
            BindPose();
            break;
        }
    }
    const bool solving =
        lookAtWeight_ > 0 ||
        std::any_of(ik_.begin(), ik_.end(), [](const IKGoal& g) { return g.weight > 0; });
    // Runs before the early return and outside its condition, so the stored key stays current
    // while look-at or IK is solving. It also has to follow the binding check, which may set
    // poseStale_.
    const bool changed = PoseChanged();
    // solvedLast_ buys one more write after the last weight drops to 0; without it the bones would
    // stay as look-at or IK turned them.
    if (!changed && !solving && !solvedLast_) return;
    solvedLast_ = solving;

    std::copy(rest_.begin(), rest_.end(), pose_.begin());
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const LayerRun& run = layers_[i];
        const AnimatorLayer& layer = controller_->layers()[i];
        // Each layer is summed on its own and then laid over the pose of those below it.
        std::fill(sums_.begin(), sums_.end(), Sum{});
        const float fade = run.blendLength > 0 ? run.blendElapsed / run.blendLength : 1;
        if (run.previous >= 0) {
            AddState(layer.states[static_cast<std::size_t>(run.previous)], run.previousTime,
                     1 - fade);
        }
        AddState(layer.states[static_cast<std::size_t>(run.state)], run.time,
                 run.previous >= 0 ? fade : 1);
        // The bottom layer always covers fully, whatever its weight says.
        const float cover = i == 0 ? 1 : layer.weight;
        if (cover <= 0) continue;
        for (std::size_t t = 0; t < targets_.size(); ++t) {
            const Sum& sum = sums_[t];
            Pose& pose = pose_[t];
            // What a layer's clips leave unkeyed, or key by less than full weight, shows the
            // pose below.
            if (sum.positionWeight > 0) {
                // The pose below fills the missing weight. With 10 below and a sample of 20 at
                // weight 0.6, this gives 12 + 4 = 16, and a cover of 0.5 then yields 13. The max
                // keeps a weight sum above 1 from subtracting the pose below.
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
                // Both must lie on the same side before adding, or the two parts would partly
                // cancel.
                if (glm::dot(below, sum.rotation) < 0) below = -below;
                const Vec4 v = sum.rotation + below * std::max(1 - sum.rotationWeight, 0.0f);
                // The weighted sum is generally shorter than 1 and has to be normalized to be a
                // rotation. Quat takes w first, while the vector keeps it last.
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
    // Both solvers read positions from the transforms, so the blended pose has to be written
    // before they run.
    if (lookAtWeight_ > 0) SolveLookAt();
    for (int g = 0; g < 4; ++g) {
        if (ik_[static_cast<std::size_t>(g)].weight > 0) SolveIK(static_cast<AvatarIKGoal>(g));
    }
}

// ---- look-at and inverse kinematics ---------------------------------------------------------

void Animator::SolveLookAt() {
    Transform* head = bones_[static_cast<std::size_t>(HumanBone::Head)].TryGet();
    if (!head) {
        // Bit 0 of unbound_ marks look-at as reported, and BindPose clears it, so the check starts
        // anew for the next binding.
        if (!(unbound_ & 1u))
            Miss("look-at", "SetLookAtWeight: the model has no Head bone to turn");
        unbound_ |= 1u;
        return;
    }
    const Vec3 to = lookAt_ - head->position();
    // A target on the head itself gives no direction to normalize.
    if (glm::length(to) < 1e-5f) return;
    const Vec3 facing = head->forward();
    Quat turn = FromTo(facing, glm::normalize(to));
    constexpr float kLimit = glm::radians(80.0f);
    const float angle = glm::angle(turn);
    float share = lookAtWeight_;
    // Scales the share so that full weight stops at 80 degrees. A target 160 degrees away gets a
    // share of 0.5 and turns the head 80 degrees; at weight 0.5 it turns 40.
    if (angle > kLimit) share *= kLimit / angle;
    turn = glm::slerp(Quat(1, 0, 0, 0), turn, share);
    head->SetRotation(glm::normalize(turn * head->rotation()));
}

void Animator::SolveIK(AvatarIKGoal goal) {
    // Rows are picked by the goal's number, so their order must match AvatarIKGoal. Each row runs
    // from the root joint to the end.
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
        // Goals use bits 1 to 4, since bit 0 belongs to look-at.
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
    // The weight moves the target rather than blending rotations: at 0.5 the chain reaches for the
    // point halfway between its played end and the goal.
    const Vec3 target = glm::mix(c, ik_[g].position, ik_[g].weight);
    const float ab = glm::length(b - a);
    const float bc = glm::length(c - b);
    if (ab < 1e-5f || bc < 1e-5f) return;
    // Keeps the three lengths a real triangle. Bones of 0.4 and 0.3 can span 0.1001 to 0.6999, so
    // a target at distance 1 leaves the limb almost straight.
    const float reach =
        std::clamp(glm::length(target - a), std::abs(ab - bc) + 1e-4f, ab + bc - 1e-4f);

    // Bend at the middle joint, in the chain's own plane, to the angle that spans `reach`;
    // a straight chain bends about the model's right axis (knees and elbows forward).
    Vec3 axis = glm::cross(a - b, c - b);
    // The cross product's length is ab * bc times the sine of the joint angle, so scaling the
    // threshold makes the test independent of bone length.
    if (glm::length(axis) < 1e-6f * ab * bc) axis = transform().right();
    axis = glm::normalize(axis);
    const float now =
        std::acos(std::clamp(glm::dot(glm::normalize(a - b), glm::normalize(c - b)), -1.0f, 1.0f));
    // Law of cosines for the angle at the middle joint. Two bones of 0.5 and a reach of 0.5 give
    // 0.125 / 0.25 of cosine, half, thus 60 degrees. The clamp keeps rounding from pushing acos
    // outside its domain.
    const float wanted =
        std::acos(std::clamp((ab * ab + bc * bc - reach * reach) / (2 * ab * bc), -1.0f, 1.0f));
    // About this axis a positive angle opens the joint and a negative one folds it.
    lower->SetRotation(glm::normalize(glm::angleAxis(wanted - now, axis) * lower->rotation()));

    // Then swing the whole chain from its root so that its end points at the target.
    const Vec3 toEnd = end->position() - a;
    const Vec3 toTarget = target - a;
    if (glm::length(toEnd) < 1e-6f || glm::length(toTarget) < 1e-6f) return;
    // The bend has set the distance from root to end to reach, so this turn puts the end on a
    // target within reach and merely points it at one beyond.
    const Quat swing = FromTo(glm::normalize(toEnd), glm::normalize(toTarget));
    upper->SetRotation(glm::normalize(swing * upper->rotation()));
}

}  // namespace engine
