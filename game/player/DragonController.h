#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The playable dragon's body: walks on the ground, jumps, flies (up and down buttons), breathes
// fire and bites, and feeds its animator. Its vertical position is locked on the ground, as
// the scene holds it, and free from the jump that takes it up until it lands again.
class DragonController : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Rigidbody* m_Rigidbody = nullptr;  // looked up at start
    engine::Animator* m_Animator = nullptr;    // looked up at start
    engine::Ref<engine::GameObject> SoundObject;
    float m_JumpPower = 12;
    float m_GravityMultiplier = 2;
    float m_RunCycleLegOffset = 0.2f;
    float m_MoveSpeedMultiplier = 1;
    float m_AnimSpeedMultiplier = 1;
    float m_GroundCheckDistance = 0.1f;
    int GroundLayer = -1;  // layers the ground check sees
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0;
    float m_MovingTurnSpeed = 360;
    float m_StationaryTurnSpeed = 180;
    float MaxSpeed = 0;  // units per second, set by the scene
    float m_TurnAmount = 0;
    float m_ForwardAmount = 0;
    engine::Vec3 m_GroundNormal{0, 1, 0};
    float k_Half = 0.5f;
    bool fire = false;
    bool inAir = false;  // flying
    engine::Ref<engine::GameObject> fireFx;
    bool upButton = false;
    bool downBtn = false;
    bool dead = false;
    engine::Ref<engine::GameObject> Controls;
    engine::Ref<engine::GameObject> RobotControls;
    engine::Ref<engine::GameObject> Hit;   // carries the bite hit box
    float Delay = 0.5f;                    // seconds the hit box stays open
    engine::Ref<engine::GameObject> Fire;  // template of the fire effect
    engine::Ref<engine::Transform> point;  // where the fire effect is placed
    engine::Ref<engine::GameObject> AttackingEffect;

    void Start() override;
    void Move(engine::Vec3 move, bool jump);

    void Atack();
    void Atack2();
    void AttackSimple();
    void DinoHitCollider();
    void ForceFly();
    void Die();

private:
    void CheckGroundStatus();
    void ApplyExtraTurnRotation();
    void HandleGroundedMovement(bool jump);
    void HandleAirborneMovement(bool jump);
    void UpdateAnimator(const engine::Vec3& move);
    void OpenBite();
    void Breathe();
    // The lock of the vertical position the scene set, lifted for flight.
    void LockHeight(bool locked);

    bool heightLocked_ = false;  // the scene's lock, restored on landing
    bool wasAirborne_ = false;
};

}  // namespace game
