#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;  // from the ray's origin, in world units
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, if it has one
    Transform* transform = nullptr;  // the body's transform, else the collider's
};

}  // namespace engine
