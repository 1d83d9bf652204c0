/*
 * Moves, flies and attacks with the dragon by setting its Rigidbody's velocity and its animator's
 * parameters. DragonUserInput writes the button flags each frame and calls Move each physics step;
 * Move checks the ground, turns the body, runs either the grounded or the airborne branch and then
 * passes the result to the animator. Taking off has two stages: a jump leaves the ground under
 * gravity, then ForceFly sets inAir and turns gravity off. Attacks open the Hit object and close
 * it through a delayed call. Start has to run before Move or an attack, since it looks up both
 * components.
 */
#include "game/player/DragonController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/city/AudioScript.h"
#include "game/level/GameManager.h"
#include "game/player/DragonUserInput.h"

namespace game {

namespace {
constexpr float kForceFlyDelay = 1.2f;  // seconds from the jump to flight
constexpr float kClimbRate = 6;         // units per second squared with "Up" or "Down" held
constexpr float kRisingCheck = 0.01f;   // ground check while rising, units
constexpr float kDieFailDelay = 5;      // seconds
constexpr float kDamp = 0.1f;           // seconds, animator floats
}  // namespace

void DragonController::Bind(engine::ClassRegistry& r) {
    using C = DragonController;
    // ForceFly and DinoHitCollider are also started by name through Invoke below, so the text here
    // and the text there have to change together.
    engine::Class<C>(r, "DragonController")
        .Field("SoundObject", &C::SoundObject)
        .Field("m_JumpPower", &C::m_JumpPower)
        .Field("m_GravityMultiplier", &C::m_GravityMultiplier)
        .Field("m_RunCycleLegOffset", &C::m_RunCycleLegOffset)
        .Field("m_MoveSpeedMultiplier", &C::m_MoveSpeedMultiplier)
        .Field("m_AnimSpeedMultiplier", &C::m_AnimSpeedMultiplier)
        .Field("m_GroundCheckDistance", &C::m_GroundCheckDistance)
        .Field("GroundLayer", &C::GroundLayer)
        .Field("m_IsGrounded", &C::m_IsGrounded)
        .Field("m_OrigGroundCheckDistance", &C::m_OrigGroundCheckDistance)
        .Field("m_MovingTurnSpeed", &C::m_MovingTurnSpeed)
        .Field("m_StationaryTurnSpeed", &C::m_StationaryTurnSpeed)
        .Field("MaxSpeed", &C::MaxSpeed)
        .Field("m_TurnAmount", &C::m_TurnAmount)
        .Field("m_ForwardAmount", &C::m_ForwardAmount)
        .Field("m_GroundNormal", &C::m_GroundNormal)
        .Field("k_Half", &C::k_Half)
        .Field("fire", &C::fire)
        .Field("inAir", &C::inAir)
        .Field("fireFx", &C::fireFx)
        .Field("upButton", &C::upButton)
        .Field("downBtn", &C::downBtn)
        .Field("dead", &C::dead)
        .Field("Controls", &C::Controls)
        .Field("RobotControls", &C::RobotControls)
        .Field("Hit", &C::Hit)
        .Field("Delay", &C::Delay)
        .Field("Fire", &C::Fire)
        .Field("point", &C::point)
        .Field("AttackingEffect", &C::AttackingEffect)
        .Method("Atack", &C::Atack)
        .Method("Atack2", &C::Atack2)
        .Method("AttackSimple", &C::AttackSimple)
        .Method("DinoHitCollider", &C::DinoHitCollider)
        .Method("ForceFly", &C::ForceFly)
        .Method("Die", &C::Die);
}

void DragonController::Start() {
    inAir = false;
    m_Animator = &gameObject().Require<engine::Animator>();
    m_Rigidbody = &gameObject().Require<engine::Rigidbody>();
    m_Rigidbody->SetFreezeRotation({true, true, true});
    LockHeight(true);
    heightLocked_ = true;
    // HandleAirborneMovement overwrites m_GroundCheckDistance, so the starting value is kept here
    // for use during a fall.
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

void DragonController::LockHeight(bool locked) {
    glm::bvec3 freeze = m_Rigidbody->freezePosition();
    freeze.y = locked;
    m_Rigidbody->SetFreezePosition(freeze);
}

void DragonController::Move(engine::Vec3 move, bool jump) {
    // Only vectors longer than 1 are shortened; a shorter one keeps its length and so means a
    // slower walk, 0.5 straight ahead giving half of MaxSpeed.
    if (glm::length(move) > 1) move = glm::normalize(move);
    move = transform().InverseTransformDirection(move);
    CheckGroundStatus();
    move = move - m_GroundNormal * glm::dot(move, m_GroundNormal);
    // The angle to the wanted direction in radians: a local move of (0.5, 0, 0.5) gives atan2(0.5,
    // 0.5), about 0.785, with a forward amount of 0.5.
    m_TurnAmount = std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;
    ApplyExtraTurnRotation();
    if (m_IsGrounded) {
        // While fire is held the velocity is left as it was, so the stick still turns the dragon
        // but no longer sets its speed.
        if (!fire)
            m_Rigidbody->SetVelocity(transform().rotation() * engine::kForward * MaxSpeed *
                                     m_ForwardAmount);
        HandleGroundedMovement(jump);
    } else {
        HandleAirborneMovement(jump);
    }
    UpdateAnimator(move);
}

void DragonController::CheckGroundStatus() {
    engine::RaycastHit hit;
    // The ray starts 0.1 above the object's position, so a reach of 0.1 ends exactly at that
    // position and kRisingCheck ends 0.09 above it.
    const engine::Vec3 from = transform().position() + engine::kUp * 0.1f;
    const bool ground = world().Get<engine::PhysicsWorld>().Raycast(
        from, -engine::kUp, hit, m_GroundCheckDistance, GroundLayer);
    m_IsGrounded = ground;
    m_GroundNormal = ground ? hit.normal : engine::kUp;
    // A ground hit during flight does not bring the lock back, because inAir is still set; flight
    // has to be switched off first.
    if (ground && wasAirborne_ && !inAir) {
        // Landed: the vertical position is held again as the scene set it.
        wasAirborne_ = false;
        if (heightLocked_) LockHeight(true);
    }
}

void DragonController::ApplyExtraTurnRotation() {
    // Blends from the stationary to the moving turn speed: with 180 and 360, a forward amount of
    // 0.5 gives 270. Walking backwards clamps to 0 and turns at 180.
    const float turnSpeed = m_StationaryTurnSpeed + (m_MovingTurnSpeed - m_StationaryTurnSpeed) *
                                                        std::clamp(m_ForwardAmount, 0.0f, 1.0f);
    transform().Rotate(engine::Vec3{0, m_TurnAmount * turnSpeed * world().time().deltaTime, 0});
}

void DragonController::HandleGroundedMovement(bool jump) {
    if (!jump || !m_Animator->IsInState("GroundMovment")) return;
    // The lock would hold the dragon on the ground: it is lifted for the flight.
    LockHeight(false);
    wasAirborne_ = true;
    const engine::Vec3 v = m_Rigidbody->velocity();
    m_Rigidbody->SetVelocity({v.x, m_JumpPower, v.z});
    // Cleared at once so that UpdateAnimator, later in the same step, already reports the dragon
    // as off the ground.
    m_IsGrounded = false;
    m_Animator->applyRootMotion = false;
    m_GroundCheckDistance = 0.1f;
    Invoke("ForceFly", kForceFlyDelay);
}

void DragonController::ForceFly() {
    // The delayed call does not look at the ground again, so it sets every flight condition
    // itself, including the lifted lock.
    inAir = true;
    LockHeight(false);
    wasAirborne_ = true;
    m_Rigidbody->SetUseGravity(false);
}

void DragonController::HandleAirborneMovement(bool jump) {
    if (jump && m_Animator->IsInState("Airborn Movment")) {
        world().log().Debug(std::string("air") + (inAir ? "True" : "False"));
        const bool was = inAir;
        inAir = !inAir;
        // The old state is the new gravity setting: leaving flight (was true) turns gravity on,
        // entering it turns gravity off.
        m_Rigidbody->SetUseGravity(was);
        return;
    }
    const float dt = world().time().deltaTime;
    if (inAir) {
        const engine::Vec3 ahead =
            transform().rotation() * engine::kForward * MaxSpeed * m_ForwardAmount;
        // With neither button held the dragon hovers at zero vertical speed. Holding "Up" builds
        // on the current speed, so half a second from rest gives about 3 units per second; it wins
        // over "Down" if both are held.
        float vy = 0;
        if (upButton) {
            vy = m_Rigidbody->velocity().y + kClimbRate * dt;
        } else if (downBtn) {
            vy = m_Rigidbody->velocity().y - kClimbRate * dt;
        }
        m_Rigidbody->SetVelocity({ahead.x, vy, ahead.z});
        return;
    }
    const engine::Vec3 gravity = world().Get<engine::PhysicsWorld>().gravity();
    // The body's own gravity already counts once, so only the part of the multiplier above 1 is
    // added; a multiplier of 1 adds nothing.
    m_Rigidbody->AddForce(gravity * (m_GravityMultiplier - 1));
    // The short reach while rising keeps the ground just left from counting as a landing; the full
    // reach returns once the dragon falls.
    m_GroundCheckDistance =
        m_Rigidbody->velocity().y < 0 ? m_OrigGroundCheckDistance : kRisingCheck;
}

void DragonController::UpdateAnimator(const engine::Vec3& /*move*/) {
    engine::Animator& a = *m_Animator;
    const float dt = world().time().deltaTime;
    a.SetFloat("Forward", m_ForwardAmount, kDamp, dt);
    a.SetFloat("Turn", m_TurnAmount, kDamp, dt);
    a.SetBool("Fire", fire);
    const float t = a.GetNormalizedTime(0);
    const bool breathing =
        (a.IsInState("breath fire") || a.IsInState("fly breath fire")) && t > 0.2f && t < 0.9f;
    // In the middle of a breath clip, between 0.2 and 0.9, "OnGround" keeps its last value, so a
    // change of ground state cannot reach the animator until that window ends.
    if (!breathing) a.SetBool("OnGround", m_IsGrounded);
    if (!m_IsGrounded) a.SetFloat("Jump", m_Rigidbody->velocity().y);
    // Picks the leading leg from the clip's phase: time 0.9 plus offset 0.2 wraps to 0.1, below
    // k_Half, so the sign is positive.
    const float cycle = std::fmod(t + m_RunCycleLegOffset, 1.0f);
    const float jumpLeg = (cycle < k_Half ? 1.0f : -1.0f) * m_ForwardAmount;
    if (m_IsGrounded) a.SetFloat("JumpLeg", jumpLeg);
    a.speed =
        m_IsGrounded && glm::length(m_Rigidbody->velocity()) > 0.01f ? m_AnimSpeedMultiplier : 1.0f;
}

void DragonController::OpenBite() {
    Hit->SetActive(true);
    if (AudioScript* sounds = AudioScript::instance.TryGet()) sounds->PlayRaorSound();
    Invoke("DinoHitCollider", Delay);
}

void DragonController::Breathe() {
    engine::GameObject& copy = world().Instantiate(*Fire, point->position(), point->rotation());
    AttackingEffect = engine::Ref<engine::GameObject>(&copy);
}

void DragonController::Atack() {
    m_Animator->SetTrigger("Attack");
    Hit->SetActive(true);
    Breathe();
    OpenBite();
}

void DragonController::Atack2() {
    m_Animator->SetTrigger("Attack2");
    Hit->SetActive(true);
    Breathe();
    OpenBite();
}

void DragonController::AttackSimple() {
    m_Animator->SetTrigger("Attack");
    OpenBite();
}

void DragonController::DinoHitCollider() {
    Hit->SetActive(false);
}

void DragonController::Die() {
    fireFx->SetActive(false);
    // A dragon killed in flight has gravity off and would hang in the air without this.
    m_Rigidbody->SetUseGravity(true);
    m_Animator->SetTrigger("Dead");
    dead = true;
    if (auto* input = gameObject().GetComponent<DragonUserInput>()) world().Destroy(*input);
    // Controls is still read after this call, so the component has to stay usable until the method
    // returns.
    world().Destroy(*this);
    Controls->SetActive(false);
    GameManager::instance->OnFailAfter(kDieFailDelay);
}

}  // namespace game
