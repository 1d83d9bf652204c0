#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};  // unit, pointing from the other collider towards the receiver
    float separation = 0;  // negative while the two overlap
};

// What a behaviour is told about the other side of a contact that has just begun.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if it has one
    Transform* transform = nullptr;    // the other body's transform, else the other collider's
    Vec3 relativeVelocity{0, 0, 0};    // the other side's velocity minus the receiver's, before
                                       // the step that brought them together
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
