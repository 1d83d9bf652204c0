/*
 * Carries a component's settings and motion commands to its Bullet body through entry_, the record
 * shared with PhysicsWorld. While entry_ is null, setters only keep their values in fields,
 * velocities are held for later, and forces are dropped. Once it is set, a changed setting is
 * stored first and then applied through the entry's physics world, and velocities are read from
 * and written to the Bullet body instead of the fields. Commands that set a body in motion wake it
 * before they touch it.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics::ToBt;
using physics::ToVec3;

namespace {

bool IsZero(const Vec3& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// The mass Bullet simulates, which may differ from a refused field value.
btScalar MassOf(const btRigidBody& body) {
    // Bullet stores the inverse: 0.25 gives a mass of 4. An inverse of 0 marks a body that forces
    // cannot move, and the test keeps it from becoming a division by zero.
    return body.getInvMass() > 0 ? 1 / body.getInvMass() : 0;
}

}  // namespace

void Rigidbody::OnEnable() {
    if (PhysicsWorld* physics = world().Find<PhysicsWorld>()) physics->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (entry_) entry_->physics->RemoveBody(*this);
}

void Rigidbody::SetMass(float mass) {
    // Written as a negation so that NaN is refused too; `mass <= 0` would let it through. A
    // refused call leaves the old mass in force.
    if (!(mass > 0)) {
        world().log().Warning(gameObject().Path() + "/Rigidbody: mass " + std::to_string(mass) +
                              " refused, it must be above 0");
        return;
    }
    mass_ = mass;
    if (entry_) entry_->physics->ApplyMass(*entry_);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = drag;
    if (entry_) entry_->physics->ApplySettings(*entry_);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (entry_) entry_->physics->ApplySettings(*entry_);
}

void Rigidbody::SetUseGravity(bool use) {
    // Setting the same value again must not wake a resting body.
    if (useGravity_ == use) return;
    useGravity_ = use;
    if (!entry_) return;
    entry_->physics->ApplySettings(*entry_);
    // Bullet does not move a sleeping body, so without this one resting in the air would stay
    // there after gravity is turned on.
    entry_->physics->Wake(*entry_);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (entry_) entry_->physics->SetKinematic(*entry_, kinematic);
}

void Rigidbody::SetFreezePosition(glm::bvec3 freeze) {
    freezePositionX_ = freeze.x;
    freezePositionY_ = freeze.y;
    freezePositionZ_ = freeze.z;
    if (entry_) entry_->physics->ApplySettings(*entry_);
}

void Rigidbody::SetFreezeRotation(glm::bvec3 freeze) {
    freezeRotationX_ = freeze.x;
    freezeRotationY_ = freeze.y;
    freezeRotationZ_ = freeze.z;
    if (entry_) entry_->physics->ApplySettings(*entry_);
}

btRigidBody* Rigidbody::bulletBody() const {
    // Null as well when an entry exists but its body is not in the world. The entry owns the body,
    // so callers must not delete it.
    return entry_ && entry_->inWorld ? entry_->body.get() : nullptr;
}

Vec3 Rigidbody::velocity() const {
    return entry_ ? ToVec3(entry_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    if (!entry_) {
        velocity_ = velocity;
        return;
    }
    if (entry_->mode == physics::BodyEntry::Mode::Kinematic) return;
    // Code that sets a zero velocity on every step thus leaves a parked body parked.
    if (entry_->mode == physics::BodyEntry::Mode::Parked && IsZero(velocity)) return;
    entry_->physics->Wake(*entry_);
    entry_->body->setLinearVelocity(ToBt(velocity));
    entry_->lastVelocity = velocity;
}

Vec3 Rigidbody::angularVelocity() const {
    return entry_ ? ToVec3(entry_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity) {
    if (!entry_) {
        angularVelocity_ = velocity;
        return;
    }
    if (entry_->mode == physics::BodyEntry::Mode::Kinematic) return;
    if (entry_->mode == physics::BodyEntry::Mode::Parked && IsZero(velocity)) return;
    entry_->physics->Wake(*entry_);
    entry_->body->setAngularVelocity(ToBt(velocity));
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    // Unlike a velocity, a force given before the body has an entry is lost, not kept for later.
    if (!entry_ || isKinematic_) return;
    entry_->physics->Wake(*entry_);
    btRigidBody& body = *entry_->body;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides a force by the mass, so multiplying first cancels it: at mass 4 an
            // acceleration of 3 becomes a force of 12, and 12 / 4 is 3 again.
            body.applyCentralForce(f * MassOf(body));
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Written straight to the velocity, so the mass plays no part. Bullet's impulse call
            // applies the linear factor itself; here it must be done by hand, so that an axis with
            // factor 0 gains no speed.
            body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
    // Only the rotation counts, not the scale: with a turn of 90 degrees about y, a force along
    // the body's z acts along world x.
    AddForce(transform().rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!entry_ || isKinematic_) return;
    entry_->physics->Wake(*entry_);
    btRigidBody& body = *entry_->body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // The torque that gives this angular acceleration: I * a, in the body's axes.
            const btMatrix3x3& basis = body.getWorldTransform().getBasis();
            // Read from the right: the transpose, which is a rotation's inverse, turns t into the
            // body's axes, the diagonal inertia scales it per axis, and the basis turns it back.
            // Unrotated, inertia (2, 4, 6) and t (0, 3, 0) give a torque of (0, 12, 0).
            body.applyTorque(basis * (body.getLocalInertia() * (basis.transpose() * t)));
            break;
        }
        case ForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
            break;
    }
}

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) {
    AddTorque(transform().rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    if (!entry_ || isKinematic_) return;
    entry_->physics->Wake(*entry_);
    btRigidBody& body = *entry_->body;
    const btVector3 f = ToBt(force);
    // Bullet wants the lever arm from the centre of mass, in world axes, not the world position. A
    // force at the centre has a zero arm and causes no spin.
    const btVector3 arm = ToBt(position) - body.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body.applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body.applyForce(f * MassOf(body), arm);
            break;
        case ForceMode::Impulse:
            body.applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            // An impulse instead of a direct velocity write, because an off-centre push must
            // change the spin too. Scaling by the mass makes the linear change equal f.
            body.applyImpulse(f * MassOf(body), arm);
            break;
    }
}

void Rigidbody::MovePosition(const Vec3& position) {
    if (!entry_) {
        // With no step to wait for, the transform moves at once.
        transform().SetPosition(position);
        return;
    }
    // A second call before the step replaces the first target. The rotation has its own field, so
    // both kinds of move can wait together.
    entry_->movePosition = position;
    entry_->physics->QueueMove(*entry_);
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    if (!entry_) {
        transform().SetRotation(rotation);
        return;
    }
    entry_->moveRotation = rotation;
    entry_->physics->QueueMove(*entry_);
}

bool Rigidbody::IsSleeping() const {
    if (!entry_) return false;
    return entry_->mode == physics::BodyEntry::Mode::Parked || !entry_->body->isActive();
}

void Rigidbody::WakeUp() {
    if (entry_) entry_->physics->Wake(*entry_);
}

void Rigidbody::Sleep() {
    if (entry_) entry_->physics->Park(*entry_);
}

}  // namespace engine
