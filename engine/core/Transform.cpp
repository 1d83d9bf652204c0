/*
 * Keeps each transform's local values as the stored truth and works out its world matrix and
 * rotation on the first read after a change. The setters end in MarkDirty, which walks the whole
 * subtree, raises versions and puts watched transforms on their scene's moved lists. World reads
 * go through localToWorld, which brings the ancestors up to date by recursion and caches the
 * result. World setters convert into the parent's space and store local values, so they depend on
 * the parent that is linked at that moment.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform::Transform(GameObject& owner) : Object(owner.anchor()), owner_(owner) {}

Transform::~Transform() {
    // A moved list may still hold this transform, so it must come off before the memory goes.
    if (queuedFor_) owner_.scene().ForgetMoved(*this);
    Detach();
    for (Transform* child : children_)
        child->parent_ = nullptr;
}

void Transform::Detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // Erasing keeps the order of the remaining siblings. The find cannot miss as long as parent_
    // and children_ change together.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf also holds for the transform itself, so this refuses self-parenting too. A cycle
    // would make MarkDirty and the walks up the parents endless.
    if (parent && parent->IsChildOf(*this)) {
        throw std::logic_error("cannot parent " + owner_.name() + " under its own descendant");
    }
    // Taken while the old parent is still linked: lossyScale walks the live chain, and a dirty
    // matrix would be rebuilt under the new parent.
    Vec3 p = position();
    Quat q = rotation();
    Vec3 s = lossyScale();
    bool wasRoot = parent_ == nullptr;
    Detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1);
        // Per axis: world scale 2 under a parent scale of 4 gives local 0.5.
        localScale_ = s / parentScale;
        SetPositionAndRotation(p, q);
    }
    // With worldPositionStays false no setter has run, yet the kept local values now give a new
    // world pose.
    MarkDirty();
    owner_.OnParentChanged(wasRoot);
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        throw IndexOutOfRange("child " + std::to_string(index) + " of " + owner_.name() +
                              ", which has " + std::to_string(childCount()));
    }
    return *children_[static_cast<std::size_t>(index)];
}

// For "arm/hand" the first pass matches "arm", the second "hand". The first child of a name wins,
// without trying later namesakes, and an empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : at->children_) {
            if (child->owner_.name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

void Transform::MarkDirty() {
    // The whole subtree, every time: each transform's version and its place on the moved list
    // must follow every change of an ancestor.
    dirty_ = true;
    ++version_;
    if (watchedBy_) {
        Scene& scene = owner_.scene();
        // Watched by readers 0 and 1 (binary 11) and already queued for 0 (01), with none muted,
        // this leaves 10: only reader 1 gets a new entry.
        const auto readers =
            static_cast<std::uint8_t>(watchedBy_ & ~queuedFor_ & ~scene.mutedReaders_);
        if (readers) scene.QueueMoved(*this, readers);
    }
    for (Transform* child : children_)
        child->MarkDirty();
}

// Unlike MarkDirty this ignores mutedReaders_ and leaves versions and cached values alone.
void Transform::QueueWatchedSubtree(int reader) {
    const auto bit = static_cast<std::uint8_t>(1u << reader);
    if ((watchedBy_ & bit) && !(queuedFor_ & bit)) owner_.scene().QueueMoved(*this, bit);
    for (Transform* child : children_)
        child->QueueWatchedSubtree(reader);
}

void Transform::Watch(int reader) const {
    const auto r = static_cast<std::size_t>(reader);
    // The bit changes only with the first watch and the last unwatch, so MarkDirty tests one byte.
    // That byte limits kMovedListReaders to 8.
    if (++watchers_.at(r) == 1) watchedBy_ |= static_cast<std::uint8_t>(1u << reader);
}

void Transform::Unwatch(int reader) const {
    const auto r = static_cast<std::size_t>(reader);
    if (watchers_.at(r) == 0) return;
    if (--watchers_[r] == 0) watchedBy_ &= static_cast<std::uint8_t>(~(1u << reader));
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::localToWorld() const {
    // A clean transform has clean ancestors, because MarkDirty reaches the whole subtree, so this
    // one flag is enough.
    if (dirty_) {
        // Scale applies first, then rotation, then translation: point (1,0,0) with scale 2 and
        // position (5,0,0) lands at (7,0,0).
        Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1), localScale_);
        if (parent_) {
            world_ = parent_->localToWorld() * local;
            // Combined apart from the matrix, whose columns also carry scale.
            worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    return Vec3(localToWorld()[3]);
}

Quat Transform::rotation() const {
    localToWorld();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s *= t->localScale_;
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1)) : p);
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * Vec4(local, 1));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocal() * Vec4(world, 1));
}

Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::Translate(const Vec3& offset, Space space) {
    SetPosition(position() + (space == Space::Self ? rotation() * offset : offset));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
    Quat turn = QuatFromEuler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes, on the left about the
        // world's.
        SetLocalRotation(localRotation_ * turn);
    } else {
        Quat world = rotation();
        SetRotation(turn * world);
    }
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
    Quat turn = AngleAxis(degrees, axis);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat turn = AngleAxis(degrees, axis);
    // The offset from the point is turned and added back: (2,0,0) turned 180 degrees about y
    // around (1,0,0) ends at (0,0,0).
    SetPositionAndRotation(point + turn * (position() - point), turn * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 direction = target - position();
    // Too close to give a direction, so the rotation stays as it is.
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(LookRotation(direction, worldUp));
}

}  // namespace engine
