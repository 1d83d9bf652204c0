#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int direction);

    physics::ColliderShape BuildShape(const ShapeRequest& request,
                                      std::string& problem) const override;
    Vec3 shapeCenter() const override { return center_; }

private:
    friend void RegisterPhysicsClasses(ClassRegistry& registry);

    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
    float height_ = 2;   // end to end, caps included; below twice the radius it is a sphere
    int direction_ = 1;  // the long axis: 0 = X, 1 = Y, 2 = Z
};

}  // namespace engine
