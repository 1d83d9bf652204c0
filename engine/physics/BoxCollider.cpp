/*
 * Stores a box's centre and size as given and turns them into a btBoxShape on request. The setters
 * end in Changed(), so a registered collider is queued for a rebuild; negative sizes are repaired
 * in BuildShape, not in the setters.
 */
#include "engine/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/ShapeLimits.h"

namespace engine {

void BoxCollider::SetCenter(const Vec3& center) {
    center_ = center;
    Changed();
}

void BoxCollider::SetSize(const Vec3& size) {
    size_ = size;
    Changed();
}

physics::ColliderShape BoxCollider::BuildShape(const ShapeRequest& request,
                                               std::string& problem) const {
    Vec3 size = size_;
    if (glm::any(glm::lessThan(size, Vec3(0)))) {
        problem = "size has a negative component; its magnitude is used";
        size = glm::abs(size);
    }
    // Bullet takes half extents: size 2 at scale 3 gives 3, and a zero side is raised to
    // kMinExtent.
    const Vec3 half = glm::max(size * request.scale * 0.5f, Vec3(physics::kMinExtent));
    auto box = std::make_unique<btBoxShape>(physics::ToBt(half));
    // The box's margin lies inside it, so it must not exceed the thinnest half extent.
    box->setMargin(std::min(physics::kDefaultMargin, 0.5f * physics::MinComponent(half)));
    return {std::move(box), nullptr, false};
}

}  // namespace engine
