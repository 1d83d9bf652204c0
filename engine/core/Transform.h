#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

// Position, rotation and scale of a game object and its place in the hierarchy. It shares its
// object's anchor: a handle to a transform goes missing with the object.
class Transform : public Object {
public:
    explicit Transform(GameObject& owner);
    ~Transform() override;

    GameObject& gameObject() const { return owner_; }

    // Hierarchy; children stay in the order they were attached.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;  // IndexOutOfRange outside [0, childCount)
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'; nullptr when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    Transform& root();

    // Local values, relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const;

    // Moves by `offset` in the object's own axes (Self) or in world axes.
    void Translate(const Vec3& offset, Space space = Space::Self);
    // Turns by Euler angles (degrees) about the object's own axes or the world's.
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    // Points forward at `target`, with up as close to `worldUp` as possible.
    void LookAt(const Vec3& target, const Vec3& worldUp = kUp);

    // Raised on every change of this transform or of an ancestor; systems compare it with the
    // value they last saw to sync only what moved.
    std::uint64_t version() const { return version_; }

    // A system that mirrors this transform (physics, the renderer) watches it as its reader of
    // the moved lists: every change of a watched transform, or of an ancestor, puts it once on
    // that reader's list in its scene until the reader takes the list, so the system looks only
    // at what moved. Counted per reader: one Unwatch per Watch.
    void Watch(int reader) const;
    void Unwatch(int reader) const;
    // Lists this transform and every one below it that `reader` watches as moved for `reader`
    // (after its list was muted while it wrote its own results).
    void QueueWatchedSubtree(int reader);

private:
    friend class Scene;
    friend class World;

    void MarkDirty();
    void Detach();
    // Drops every link without touching the other side (a whole scene is being freed).
    void ForgetLinks() {
        parent_ = nullptr;
        children_.clear();
    }

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;  // world values are worked out on first use
    std::uint64_t version_ = 0;
    mutable std::array<int, kMovedListReaders> watchers_{};  // watches by reader, >= 0
    mutable std::uint8_t watchedBy_ = 0;                     // readers with watches, one bit each
    std::uint8_t queuedFor_ = 0;  // readers whose moved list holds this transform
};

}  // namespace engine
