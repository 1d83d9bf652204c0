/*
 * Declares a sphere collider that reports its centre apart from its shape: BuildShape makes a
 * sphere without an offset, and shapeCenter supplies it.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);

    physics::ColliderShape BuildShape(const ShapeRequest& request,
                                      std::string& problem) const override;
    Vec3 shapeCenter() const override { return center_; }

private:
    friend void RegisterPhysicsClasses(ClassRegistry& registry);

    Vec3 center_{0, 0, 0};
    // May be negative, in which case BuildShape takes the magnitude.
    float radius_ = 0.5f;  // scaled by the largest axis of the lossy scale
};

}  // namespace engine
