#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;

namespace engine {

namespace physics {
struct BodyEntry;
}

// Force and Acceleration act over the next fixed step; Impulse and VelocityChange at once.
// Acceleration and VelocityChange ignore the mass.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Puts its object (and the colliders on it and its children) under the physics simulation. A
// kinematic body is not simulated: it goes where its transform is put and pushes dynamic bodies
// on the way.
class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    void SetMass(float mass);  // kilograms, > 0
    float drag() const { return drag_; }
    void SetDrag(float drag);  // >= 0; the velocity shrinks by 1 / (1 + drag * dt) per step
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    float friction() const { return friction_; }
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    // Clearing it hands the body to the simulation where it stands, with zero velocity.
    void SetIsKinematic(bool kinematic);
    glm::bvec3 freezePosition() const {
        return {freezePositionX_, freezePositionY_, freezePositionZ_};
    }
    void SetFreezePosition(glm::bvec3 freeze);  // per world axis
    glm::bvec3 freezeRotation() const {
        return {freezeRotationX_, freezeRotationY_, freezeRotationZ_};
    }
    void SetFreezeRotation(glm::bvec3 freeze);  // per world axis

    Vec3 velocity() const;  // world units per second
    void SetVelocity(const Vec3& velocity);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(const Vec3& velocity);

    // Forces and torques on a kinematic body are dropped. World axes, except the Relative ones,
    // which take the body's own axes.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& position,
                            ForceMode mode = ForceMode::Force);

    // Moves the body in the next step; a kinematic body sweeps there and pushes what is in the
    // way, a dynamic one is placed there.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    // Bullet's own body while this one is in the physics world, else null; for packages that
    // drive Bullet directly (the raycast vehicle). It is rebuilt when the colliders change.
    btRigidBody* bulletBody() const;

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsClasses(ClassRegistry& registry);

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    // Sliding friction of the body's colliders, 0 (ice) to 10; a pair multiplies both sides'.
    // Characters use 0, so that they slide off edges instead of hanging on them.
    float friction_ = 0.775f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezePositionX_ = false;
    bool freezePositionY_ = false;
    bool freezePositionZ_ = false;
    bool freezeRotationX_ = false;
    bool freezeRotationY_ = false;
    bool freezeRotationZ_ = false;
    // Kept while the body is out of the world, and handed to it when it joins.
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    physics::BodyEntry* entry_ = nullptr;
};

}  // namespace engine
