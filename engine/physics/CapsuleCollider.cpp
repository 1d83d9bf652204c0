/*
 * Builds a Bullet capsule from a radius, an end-to-end height and an axis number, scaled by the
 * transform. The setters store values unchecked and call Changed(); BuildShape repairs what is out
 * of range and reports it through `problem`.
 */
#include "engine/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <cmath>

#include "engine/physics/ColliderShape.h"
#include "engine/physics/ShapeLimits.h"

namespace engine {

void CapsuleCollider::SetCenter(const Vec3& center) {
    center_ = center;
    Changed();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    Changed();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    Changed();
}

void CapsuleCollider::SetDirection(int direction) {
    direction_ = direction;
    Changed();
}

physics::ColliderShape CapsuleCollider::BuildShape(const ShapeRequest& request,
                                                   std::string& problem) const {
    int axis = direction_;
    if (axis < 0 || axis > 2) {
        problem = "direction " + std::to_string(direction_) + " is not 0, 1 or 2; Y (1) is used";
        axis = 1;
    }
    if (radius_ < 0 || height_ < 0) problem = "radius or height is negative; magnitudes are used";
    const Vec3& s = request.scale;
    // The cross-section stays circular, so the larger scale of the other two axes wins: for Y, (1
    // + 1) % 3 and (1 + 2) % 3 pick Z and X.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    // Radius 0.5 and height 2 at scale 1 leave a straight part of 1; with X scaled by 2 the radius
    // is 1 and nothing straight is left.
    const float radius = std::max(std::abs(radius_) * across, physics::kMinExtent);
    // Bullet measures the straight part between the caps.
    const float straight = std::max(std::abs(height_) * s[axis] - 2 * radius, 0.0f);
    std::unique_ptr<btCollisionShape> shape;
    switch (axis) {
        case 0:
            shape = std::make_unique<btCapsuleShapeX>(radius, straight);
            break;
        case 2:
            shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
            break;
        default:
            shape = std::make_unique<btCapsuleShape>(radius, straight);
            break;
    }
    return {std::move(shape), nullptr, false};
}

}  // namespace engine
