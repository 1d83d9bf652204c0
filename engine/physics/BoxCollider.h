/*
 * A box-shaped Collider: plain fields behind setters that report changes, with overrides that
 * build the Bullet shape from size and scale and hand out the centre separately, for the pose.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& size);

    physics::ColliderShape BuildShape(const ShapeRequest& request,
                                      std::string& problem) const override;
    Vec3 shapeCenter() const override { return center_; }

private:
    friend void RegisterPhysicsClasses(ClassRegistry& registry);

    Vec3 center_{0, 0, 0};
    Vec3 size_{1, 1, 1};
};

}  // namespace engine
