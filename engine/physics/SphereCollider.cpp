/*
 * Builds a Bullet sphere from the stored radius and the requested scale; each setter stores its
 * value and then calls Changed().
 */
#include "engine/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cmath>

#include "engine/physics/ColliderShape.h"
#include "engine/physics/ShapeLimits.h"

namespace engine {

void SphereCollider::SetCenter(const Vec3& center) {
    center_ = center;
    Changed();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    Changed();
}

physics::ColliderShape SphereCollider::BuildShape(const ShapeRequest& request,
                                                  std::string& problem) const {
    if (radius_ < 0) problem = "radius is negative; its magnitude is used";
    // A Bullet sphere stays round, so the largest axis decides: radius -0.5 at scale (1, 3, 2)
    // gives 1.5.
    const float radius =
        std::max(std::abs(radius_) * physics::MaxComponent(request.scale), physics::kMinExtent);
    return {std::make_unique<btSphereShape>(radius), nullptr, false};
}

}  // namespace engine
