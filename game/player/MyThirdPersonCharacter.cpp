/*
 * Drives the robot's body from a wanted direction and a set of action flags. Move is the entry: it
 * checks the ground, turns the body, runs the grounded or the airborne branch, fits the capsule
 * and ends in UpdateAnimator, which passes the flags on and runs the effects. The animation's root
 * motion comes back through Update as horizontal velocity, but only while Move has left
 * m_IsGrounded and m_RootMotion set. LateUpdate then aims the head, hands and gun. Start has to
 * run first, since the other methods use the components it looks up.
 */
#include "game/player/MyThirdPersonCharacter.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/level/GameManager.h"
#include "game/player/MyThirdPersonUserControl.h"
#include "game/player/UIControlsHandler.h"
#include "game/player/WeaponController.h"

namespace game {

namespace {

constexpr float kDeathFailDelay = 5;  // seconds
// metres the broadphase look round the headroom sweep reaches beyond its spheres
constexpr float kHeadroomMargin = 0.1f;

}  // namespace

void MyThirdPersonCharacter::Bind(engine::ClassRegistry& r) {
    using C = MyThirdPersonCharacter;
    engine::Class<C>(r, "MyThirdPersonCharacter")
        .Field("CharacterMode", &C::CharacterMode)
        .Field("kick", &C::kick)
        .Field("groundPunch", &C::groundPunch)
        .Field("Camera_", &C::Camera_)
        .Field("LeftHandIK", &C::LeftHandIK)
        .Field("RightHandIK", &C::RightHandIK)
        .Field("Gun", &C::Gun)
        .Field("m_MovingTurnSpeed", &C::m_MovingTurnSpeed)
        .Field("m_StationaryTurnSpeed", &C::m_StationaryTurnSpeed)
        .Field("m_JumpPower", &C::m_JumpPower)
        .Field("m_GravityMultiplier", &C::m_GravityMultiplier)
        .Field("m_RunCycleLegOffset", &C::m_RunCycleLegOffset)
        .Field("m_MoveSpeedMultiplier", &C::m_MoveSpeedMultiplier)
        .Field("m_AnimSpeedMultiplier", &C::m_AnimSpeedMultiplier)
        .Field("m_GroundCheckDistance", &C::m_GroundCheckDistance)
        .Field("m_Yaw", &C::m_Yaw)
        .Field("m_PrevAngleY", &C::m_PrevAngleY)
        .Field("armed", &C::armed)
        .Field("fire", &C::fire)
        .Field("flyingeffect", &C::flyingeffect)
        .Field("FObj", &C::FObj)
        .Field("JumpEffect", &C::JumpEffect)
        .Field("jumped", &C::jumped)
        .Field("GroundImact", &C::GroundImact)
        .Field("GImapct", &C::GImapct)
        .Field("PunchImpactPosition", &C::PunchImpactPosition)
        .Field("kickCollider", &C::kickCollider)
        .Field("HandCollider", &C::HandCollider)
        .Field("dead", &C::dead)
        .Field("carPick", &C::carPick)
        .Field("carThrow", &C::carThrow)
        .Field("GroundLayer", &C::GroundLayer)
        .Field("HeadLayer", &C::HeadLayer)
        .Method("PickTheCar", &C::PickTheCar)
        .Method("ThrowTheCar", &C::ThrowTheCar)
        .Method("die", &C::die);
}

void MyThirdPersonCharacter::Start() {
    m_Animator = gameObject().GetComponent<engine::Animator>();
    // The body follows the animation through its velocity (Update), not by being moved.
    m_Animator->applyRootMotion = false;
    m_Rigidbody = gameObject().GetComponent<engine::Rigidbody>();
    m_Capsule = gameObject().GetComponent<engine::CapsuleCollider>();
    // The standing size is kept here because crouching halves the live capsule and
    // ScaleCapsuleForCrouching needs these values to restore it.
    m_CapsuleHeight = m_Capsule->height();
    m_CapsuleCenter = m_Capsule->center();
    // Turning is done on the transform by Move, so the physics must not tip or spin the body as
    // well.
    m_Rigidbody->SetFreezeRotation({true, true, true});
    // The airborne branch overwrites m_GroundCheckDistance and takes the configured length back
    // from this copy.
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
    jumped = false;
}

engine::Animator& MyThirdPersonCharacter::Anim() const {
    return *m_Animator;
}

// In Free mode `move` is a world direction and the body turns towards it. In the other mode x and
// z are used directly as sideways and forward input, and the body turns with the camera instead.
// The order matters: the ground check comes before the branch on m_IsGrounded, and the animator is
// fed last.
void MyThirdPersonCharacter::Move(engine::Vec3 move, bool crouch, bool jump) {
    if (CharacterMode == Mode::Free) {
        // Only longer vectors are shortened, so a half-pushed stick still gives a slow walk.
        if (glm::length(move) > 1) move = glm::normalize(move);
        move = transform().InverseTransformDirection(move);
        CheckGroundStatus();
        move = move - m_GroundNormal * glm::dot(move, m_GroundNormal);
        // The angle in radians from straight ahead: (0, 0, 1) gives 0 and (1, 0, 0) gives about
        // 1.57.
        m_TurnAmount = std::atan2(move.x, move.z);
        m_ForwardAmount = move.z;
        ApplyExtraTurnRotation();
    } else {
        CheckGroundStatus();
        m_TurnAmount = move.x;
        m_ForwardAmount = move.z;
        if (engine::Transform* camera = Camera_.TryGet()) {
            engine::Vec3 angles = transform().eulerAngles();
            // Closes part of the gap to the camera's heading in each call, the short way round:
            // with a delta of 1/60 second that is 6/60, a tenth of it.
            angles.y =
                engine::LerpAngle(angles.y, camera->eulerAngles().y, world().time().deltaTime * 6);
            transform().SetEulerAngles(angles);
        }
        // The turn since the end of the previous Move, which is why m_PrevAngleY is stored in the
        // last line of this method.
        m_Yaw = engine::DeltaAngle(m_PrevAngleY, transform().eulerAngles().y);
    }

    if (m_IsGrounded) {
        // FlightTrail sets `jumped` when a leap starts its trail, so stepping off a kerb shows no
        // landing effect.
        if (jumped) {
            jumped = false;
            world().Instantiate(*JumpEffect, transform().position(), engine::Quat{1, 0, 0, 0});
        }
        // A jump started here clears m_IsGrounded, so the capsule and animator steps below already
        // treat the robot as airborne.
        HandleGroundedMovement(crouch, jump);
    } else {
        HandleAirborneMovement();
    }
    ScaleCapsuleForCrouching(crouch);
    UpdateAnimator(move);
    m_PrevAngleY = transform().eulerAngles().y;
}

void MyThirdPersonCharacter::CheckGroundStatus() {
    engine::RaycastHit hit;
    // The ray starts 0.1 above the body's position, so that much of m_GroundCheckDistance is spent
    // before it reaches the soles.
    const engine::Vec3 from = transform().position() + engine::kUp * 0.1f;
    if (world().Get<engine::PhysicsWorld>().Raycast(from, -engine::kUp, hit, m_GroundCheckDistance,
                                                    GroundLayer)) {
        m_GroundNormal = hit.normal;
        m_IsGrounded = true;
        m_RootMotion = true;
        m_HeldStill = 0;
        return;
    }
    // Held up by edges the ray between them misses (a notch in a wreck, a gap between two
    // crates), the robot has stopped falling: after a moment it stands there, so that it can
    // walk or jump off instead of hanging for ever without any control.
    const bool still = std::abs(m_Rigidbody->velocity().y) < kHeldStillSpeed;
    // One frame of vertical movement restarts the count, so the brief stop at the top of a jump is
    // not taken for standing unless it lasts kHeldStillTime.
    m_HeldStill = still ? m_HeldStill + world().time().deltaTime : 0;
    m_IsGrounded = m_HeldStill >= kHeldStillTime;
    m_GroundNormal = engine::kUp;
    m_RootMotion = m_IsGrounded;
}

void MyThirdPersonCharacter::ApplyExtraTurnRotation() {
    // Blends the two turn speeds by forward input: with 180 standing and 360 moving, an input of
    // 0.5 turns at 270. Walking backwards is clamped to 0 and uses the standing speed.
    const float turnSpeed = m_StationaryTurnSpeed + (m_MovingTurnSpeed - m_StationaryTurnSpeed) *
                                                        std::clamp(m_ForwardAmount, 0.0f, 1.0f);
    transform().Rotate(engine::Vec3{0, m_TurnAmount * turnSpeed * world().time().deltaTime, 0});
}

void MyThirdPersonCharacter::HandleGroundedMovement(bool crouch, bool jump) {
    // Requiring one of the two ground states keeps a jump from breaking into other clips, such as
    // a punch.
    if (jump && !crouch && (Anim().IsInState("Grounded") || Anim().IsInState("Movement"))) {
        const engine::Vec3 v = m_Rigidbody->velocity();
        // The vertical speed is replaced, not added to, so each jump starts equally fast whatever
        // the body was doing; the horizontal speed is kept.
        m_Rigidbody->SetVelocity({v.x, m_JumpPower, v.z});
        m_IsGrounded = false;
        m_RootMotion = false;
        // With its start 0.1 above the body, a ray of 0.1 ends at the body's own position; once
        // the robot has risen, the next check no longer finds the ground it left.
        m_GroundCheckDistance = 0.1f;
    }
}

void MyThirdPersonCharacter::HandleAirborneMovement() {
    const engine::Vec3 gravity = world().Get<engine::PhysicsWorld>().gravity();
    // The physics world already applies gravity once, so only the excess is added; a multiplier of
    // 1 adds nothing.
    m_Rigidbody->AddForce(gravity * (m_GravityMultiplier - 1));
    // While the robot rises, the ray ends 0.09 above its position and cannot land it again; once
    // it falls, the full length is back to find the ground.
    m_GroundCheckDistance = m_Rigidbody->velocity().y < 0 ? m_OrigGroundCheckDistance : 0.01f;
}

void MyThirdPersonCharacter::ScaleCapsuleForCrouching(bool crouch) {
    if (m_IsGrounded && crouch) {
        // Without this return the capsule would be halved again on every call while crouch is
        // held.
        if (m_Crouching) return;
        m_Capsule->SetHeight(m_Capsule->height() / 2);
        m_Capsule->SetCenter(m_Capsule->center() / 2.0f);
        m_Crouching = true;
        return;
    }
    // Letting go of crouch under a low ceiling leaves the capsule as it is; this is asked again on
    // each call until there is room to stand.
    if (HeadroomBlocked()) {
        m_Crouching = true;
        return;
    }
    m_Capsule->SetHeight(m_CapsuleHeight);
    m_Capsule->SetCenter(m_CapsuleCenter);
    m_Crouching = false;
}

// The upward sweep of a sphere of half the capsule radius, from half that radius above the
// body, as far as the standing height less half the radius; sampled as overlaps every quarter
// radius. As a sweep does, it ignores what it starts in (the ground under the soles) and the
// robot's own colliders.
bool MyThirdPersonCharacter::HeadroomBlocked() const {
    if (HeadLayer == 0) return false;
    const float radius = m_Capsule->radius() * k_Half;
    const engine::Vec3 from = m_Rigidbody->transform().position() + engine::kUp * radius;
    // With a standing height of 2 and a capsule radius of 0.5, the sphere has radius 0.25, starts
    // 0.25 up and travels 1.75 in 14 steps of 0.125.
    const float length = m_CapsuleHeight - radius;
    // The lower bound keeps the loop below advancing even for a capsule of radius 0.
    const float stride = std::max(radius * 0.5f, 0.01f);
    auto& physics = world().Get<engine::PhysicsWorld>();
    const std::vector<engine::Collider*> startsIn = physics.OverlapSphere(from, radius, HeadLayer);
    auto ignored = [&](const engine::Collider* hit) {
        return hit->transform().IsChildOf(transform()) ||
               std::find(startsIn.begin(), startsIn.end(), hit) != startsIn.end();
    };
    // Most frames nothing but the ground and the robot comes near: then no sample can differ.
    const engine::Vec3 reach(radius + kHeadroomMargin);
    const std::vector<engine::Collider*> near =
        physics.CollidersNear(from - reach, from + engine::kUp * length + reach, HeadLayer);
    // An empty list also passes this test, so open space costs no sampling.
    if (std::all_of(near.begin(), near.end(), ignored)) return false;
    for (float d = stride; d <= length; d += stride) {
        for (engine::Collider* hit :
             physics.OverlapSphere(from + engine::kUp * d, radius, HeadLayer)) {
            if (!ignored(hit)) return true;
        }
    }
    return false;
}

void MyThirdPersonCharacter::UpdateAnimator(const engine::Vec3& move) {
    engine::Animator& anim = Anim();
    const float dt = world().time().deltaTime;
    if (CharacterMode == Mode::Free) {
        anim.SetInteger("CharacterMode", 0);
        anim.SetFloat("Forward", m_ForwardAmount, 0.1f, dt);
        anim.SetFloat("Turn", m_TurnAmount, 0.1f, dt);
    } else {
        anim.SetFloat("Forward Input", m_ForwardAmount, 0.1f, dt);
        anim.SetFloat("Horizontal Input", m_TurnAmount, 0.1f, dt);
        anim.SetInteger("CharacterMode", 1);
        anim.SetFloat("Yaw", m_Yaw);
    }
    if (carPick) {
        // Clearing the request as it is passed on makes one call of PickTheCar set the trigger
        // once; carThrow works the same way.
        carPick = false;
        anim.SetTrigger("CarPick");
    }
    if (carThrow) {
        carThrow = false;
        anim.SetTrigger("CarThrow");
    }
    anim.SetBool("Fire", fire);
    anim.SetInteger("Armed", armed);
    anim.SetBool("kick", kick);
    // The collider is only switched on here, never off; KickImact switches off the one on its own
    // object after a hit or late in the clip.
    if (kick) kickCollider->SetEnabled(true);
    anim.SetBool("GroundAttack", groundPunch);
    anim.SetBool("Crouch", m_Crouching);
    anim.SetBool("OnGround", m_IsGrounded);
    // On the ground the parameter keeps its last value, so the landing can still be blended by the
    // speed of the fall.
    if (!m_IsGrounded) anim.SetFloat("Jump", m_Rigidbody->velocity().y);

    GroundPunchShock();

    // Tells which half of the run cycle is playing: a time of 3.4 with an offset of 0.2 gives 0.6,
    // the second half, so JumpLeg gets the negative forward amount.
    const float phase = std::fmod(anim.GetNormalizedTime() + m_RunCycleLegOffset, 1.0f);
    const float jumpLeg = (phase < k_Half ? 1.0f : -1.0f) * m_ForwardAmount;
    if (m_IsGrounded) anim.SetFloat("JumpLeg", jumpLeg);

    FlightTrail();

    // The speed multiplier applies only to walking; standing and airborne clips play at normal
    // speed.
    anim.speed = m_IsGrounded && glm::length(move) > 0 ? m_AnimSpeedMultiplier : 1;
}

void MyThirdPersonCharacter::GroundPunchShock() {
    engine::Animator& anim = Anim();
    // The time condition holds for many frames in a row; GImapct, still referring to the first
    // shock, stops each of them from making another.
    if (!anim.IsInState("KB_GroundAttack") || anim.GetNormalizedTime() <= kShockAt || GImapct) {
        return;
    }
    const engine::Vec3 at = PunchImpactPosition->position() + engine::kUp * kShockRaise;
    engine::GameObject& shock = world().Instantiate(*GroundImact, at, engine::Quat{1, 0, 0, 0});
    GImapct = &shock;
    world().Destroy(shock, kShockLifetime);
    world().log().Debug("punched");
}

void MyThirdPersonCharacter::FlightTrail() {
    const float rise = m_Rigidbody->velocity().y;
    // With a jump power of 12 the trail starts when rising faster than 6 and ends when falling
    // faster than 9, so it lasts over the top of the leap.
    if (flyingeffect && rise > m_JumpPower * 0.5f && !FObj) {
        FObj = &world().Instantiate(*flyingeffect, transform().position(), transform().rotation(),
                                    &transform());
        jumped = true;
    }
    if (rise < -0.75f * m_JumpPower || m_IsGrounded) {
        // The trail is a child of the robot and would follow it along the ground if landing did
        // not remove it.
        if (engine::GameObject* trail = FObj.TryGet()) world().Destroy(*trail);
        FObj.Reset();
    }
}

void MyThirdPersonCharacter::Update() {
    // The animation's root motion, as the body's horizontal velocity.
    const float dt = world().time().deltaTime;
    // In the air the body keeps the velocity physics gives it. The test of dt also avoids a
    // division by zero while time stands still.
    if (!m_IsGrounded || !m_RootMotion || dt <= 0) return;
    // A step of 0.05 within 0.02 seconds becomes a speed of 2.5 at a multiplier of 1. The vertical
    // speed is left to gravity and jumps.
    const engine::Vec3 step = Anim().deltaPosition() * m_MoveSpeedMultiplier / dt;
    m_Rigidbody->SetVelocity({step.x, m_Rigidbody->velocity().y, step.z});
}

void MyThirdPersonCharacter::LateUpdate() {
    engine::GameObject* camera = world().FindWithTag("MainCamera");
    if (!camera) return;
    // The offset follows the camera's direction but is added to the robot's and the gun's own
    // positions, so both aim parallel to the view.
    const engine::Vec3 ahead = camera->transform().forward() * kLookAhead;
    engine::Animator& anim = Anim();
    anim.SetLookAtPosition(transform().position() + ahead);
    anim.SetLookAtWeight(1);
    const std::pair<const engine::Ref<engine::Transform>*, engine::AvatarIKGoal> hands[] = {
        {&LeftHandIK, engine::AvatarIKGoal::LeftHand},
        {&RightHandIK, engine::AvatarIKGoal::RightHand}};
    for (const auto& [target, goal] : hands) {
        engine::Transform* pin = target->TryGet();
        // A weight of 0 gives a hand without a target back to the animation.
        anim.SetIKPositionWeight(goal, pin ? 1.0f : 0.0f);
        if (pin) anim.SetIKPosition(goal, pin->position());
    }
    if (engine::Transform* gun = Gun.TryGet()) gun->LookAt(gun->position() + ahead);
}

void MyThirdPersonCharacter::OnDisable() {
    // FlightTrail no longer runs once Move stops being called, so a trail alive at that moment has
    // to be removed here.
    if (engine::GameObject* trail = FObj.TryGet()) world().Destroy(*trail);
    FObj.Reset();
}

void MyThirdPersonCharacter::PickTheCar() {
    carPick = true;
    // Arms the hand for the grab; HandPickUp switches off the box on its own object once it holds
    // a car.
    if (engine::Collider* hand = HandCollider.TryGet()) hand->SetEnabled(true);
}

void MyThirdPersonCharacter::ThrowTheCar() {
    carThrow = true;
}

void MyThirdPersonCharacter::die() {
    Anim().SetTrigger("Dead");
    dead = true;
    auto* control = gameObject().GetComponent<MyThirdPersonUserControl>();
    // The selector is reached through the control, so it is fetched before the control is
    // destroyed.
    WeaponController* selector = control ? control->WC.TryGet() : nullptr;
    if (control) world().Destroy(*control);
    world().Destroy(*this);
    if (selector) selector->SetEnabled(false);
    if (auto* buttons = gameObject().GetComponent<UIControlsHandler>()) buttons->SetEnabled(false);
    // The failure is announced after a delay, which leaves time for the death animation to be
    // seen.
    GameManager::instance->OnFailAfter(kDeathFailDelay);
}

}  // namespace game
