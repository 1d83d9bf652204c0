#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Codec.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/Shooting.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The walking robot's body: moves the physics body, feeds the animator and carries the robot's
// own actions (kick arming, ground-punch shock, jump effects, car pick and throw, death).
class MyThirdPersonCharacter : public engine::Component, public LiveTarget {
public:
    static void Bind(engine::ClassRegistry& registry);

    bool IsDead() const override { return dead; }

    enum class Mode { Free = 0, Armed = 1 };

    Mode CharacterMode = Mode::Free;
    bool kick = false;
    bool groundPunch = false;
    engine::Ref<engine::Transform> Camera_;  // the armed robot turns to its heading
    engine::Ref<engine::Transform> LeftHandIK;
    engine::Ref<engine::Transform> RightHandIK;
    engine::Ref<engine::Transform> Gun;
    float m_MovingTurnSpeed = 360;      // degrees per second
    float m_StationaryTurnSpeed = 180;  // degrees per second
    float m_JumpPower = 12;             // upward speed of a jump, units per second
    float m_GravityMultiplier = 2;      // gravity in the air, times the world's
    float m_RunCycleLegOffset = 0.2f;   // fraction of the run cycle
    float m_MoveSpeedMultiplier = 1;
    float m_AnimSpeedMultiplier = 1;
    float m_GroundCheckDistance = 0.1f;  // units below the feet
    float m_Yaw = 0;                     // degrees turned since the last step
    float m_PrevAngleY = 0;              // heading at the last step, degrees
    int armed = 0;
    bool fire = false;
    engine::Ref<engine::GameObject> flyingeffect;  // template of the flight trail
    engine::Ref<engine::GameObject> FObj;          // the live trail
    engine::Ref<engine::GameObject> JumpEffect;    // template of the landing effect
    bool jumped = false;
    engine::Ref<engine::GameObject> GroundImact;  // template of the ground-punch shock
    engine::Ref<engine::GameObject> GImapct;      // the live shock
    engine::Ref<engine::Transform> PunchImpactPosition;
    engine::Ref<engine::Collider> kickCollider;  // the kick hit box
    engine::Ref<engine::Collider> HandCollider;  // the hand trigger of the car grab
    bool dead = false;
    bool carPick = false;
    bool carThrow = false;
    int GroundLayer = 0;  // layer mask of what the robot stands on
    int HeadLayer = 0;    // layer mask of what keeps a crouching robot down

    static constexpr float k_Half = 0.5f;
    static constexpr float kShockAt = 0.31f;    // fraction of the ground-punch clip
    static constexpr float kShockRaise = 6.7f;  // units above the punch point
    static constexpr float kShockLifetime = 2;  // seconds
    static constexpr float kLookAhead = 100;    // units along the camera's forward

    bool grounded() const { return m_IsGrounded; }
    bool crouching() const { return m_Crouching; }
    float forwardAmount() const { return m_ForwardAmount; }
    float turnAmount() const { return m_TurnAmount; }

    void Start() override;
    void Update() override;
    // The head looks and the hands reach before the animator poses the robot.
    void LateUpdate() override;
    void OnDisable() override;

    // One physics step of movement.
    void Move(engine::Vec3 move, bool crouch, bool jump);

    void PickTheCar();
    void ThrowTheCar();
    void die();

private:
    void CheckGroundStatus();
    void ApplyExtraTurnRotation();
    void HandleGroundedMovement(bool crouch, bool jump);
    void HandleAirborneMovement();
    void ScaleCapsuleForCrouching(bool crouch);
    bool HeadroomBlocked() const;
    void UpdateAnimator(const engine::Vec3& move);
    void GroundPunchShock();
    void FlightTrail();

    engine::Animator& Anim() const;

    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0.1f;
    float m_TurnAmount = 0;
    float m_ForwardAmount = 0;
    engine::Vec3 m_GroundNormal{0, 1, 0};
    float m_CapsuleHeight = 2;
    engine::Vec3 m_CapsuleCenter{0, 0, 0};
    engine::Ref<engine::CapsuleCollider> m_Capsule;
    bool m_Crouching = false;
    bool m_RootMotion = false;  // the ground check lets the animation move the body
    float m_HeldStill = 0;      // seconds in the air without falling (held up by edges)
    static constexpr float kHeldStillSpeed = 0.3f;  // units per second, vertical
    static constexpr float kHeldStillTime = 0.25f;  // seconds
};

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::MyThirdPersonCharacter::Mode> {
    static constexpr const char* names[] = {"Free", "Armed"};
};
}  // namespace engine
