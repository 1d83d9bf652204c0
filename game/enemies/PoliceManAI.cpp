/*
 * Takes an armed policeman from the car door to his removal. PoliceManKickStart waits for the
 * climbing-out animation, hands over the target, enables the agent, capsule, fighting behaviour
 * and hit points, and destroys itself. PoliceManAI::Update then checks the hit points, fires,
 * decides about firing, turns, follows the target and aims, in that order. Death is a chain of
 * delayed steps: Die stops him, DeadNDisappear gives the body to physics and tells the spawner,
 * and the object itself goes last.
 */
#include "game/enemies/PoliceManAI.h"

#include <bit>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/WeaponLauncher.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/DamageManager.h"
#include "game/enemies/PoliceAISpawner.h"
#include "game/enemies/PoliceCar.h"
#include "game/enemies/Shooting.h"

namespace game {

namespace {
constexpr float kFallDelay = 3;       // seconds from death to the fall
constexpr float kDisappearDelay = 3;  // seconds from the fall to removal
}  // namespace

void PoliceManAI::Bind(engine::ClassRegistry& r) {
    engine::Class<PoliceManAI>(r, "PoliceManAI")
        .Field("Target", &PoliceManAI::Target)
        .Field("TargetOffset", &PoliceManAI::TargetOffset)
        .Field("TargetOffsetToUse", &PoliceManAI::TargetOffsetToUse)
        .Field("navAgent", &PoliceManAI::navAgent)
        .Field("TargetDistance", &PoliceManAI::TargetDistance)
        .Field("ThisAnim", &PoliceManAI::ThisAnim)
        .Field("WeaponLists", &PoliceManAI::WeaponLists)
        .Field("GunsLists", &PoliceManAI::GunsLists)
        .Field("LeftIks", &PoliceManAI::LeftIks)
        .Field("shoot", &PoliceManAI::shoot)
        .Field("dead", &PoliceManAI::dead)
        .Field("none", &PoliceManAI::none)
        .Field("PAIS", &PoliceManAI::PAIS)
        .Method("SelectWeapon", &PoliceManAI::SelectWeapon)
        .Method("LaunchWeapon", &PoliceManAI::LaunchWeapon)
        .Method("Die", &PoliceManAI::Die)
        .Method("DeadNDisappear", &PoliceManAI::DeadNDisappear);
}

// Stores one rest rotation per weapon, so that IniPositions shares its indices with WeaponLists. A
// weapon without a gun gets the identity rotation, which keeps the later entries in step.
void PoliceManAI::Awake() {
    IniPositions.Clear();
    for (int i = 0; i < WeaponLists.size(); ++i) {
        engine::GameObject* gun = GunsLists.Contains(i) ? GunsLists[i].TryGet() : nullptr;
        IniPositions.Add(gun ? gun->transform().localRotation() : engine::Quat(1, 0, 0, 0));
    }
    TargetOffsetToUse = TargetOffset;
}

// Chooses the weapon by index alone; unlike SelectWeapon, this switches no weapon object on or
// off.
void PoliceManAI::OnEnable() {
    CurrentWeapon = world().random().Range(0, WeaponLists.size());
}

void PoliceManAI::OnDisable() {
    for (const auto& weapon : WeaponLists)
        if (engine::GameObject* w = weapon.TryGet()) w->SetActive(false);
}

void PoliceManAI::SelectWeapon(int index) {
    if (!WeaponLists.Contains(index)) return;
    CurrentWeapon = index;
    for (int i = 0; i < WeaponLists.size(); ++i)
        if (engine::GameObject* w = WeaponLists[i].TryGet()) w->SetActive(i == index);
}

void PoliceManAI::LaunchWeapon() {
    FireWeapon(WeaponLists, CurrentWeapon);
}

void PoliceManAI::Update() {
    if (!dead) {
        auto* hp = gameObject().GetComponent<DamageManager>();
        if (hp && hp->enabled() && hp->HP <= 0) Die();
    }
    // Acts on the decision of the frame before, as DecideShoot runs afterwards. Die clears shoot,
    // so a man killed by the check above does not fire in this frame.
    if (shoot) LaunchWeapon();
    if (!dead) DecideShoot();
    engine::NavMeshAgent* agent = navAgent.TryGet();
    if (agent && ThisAnim) {
        ThisAnim->SetFloat("speed", glm::length(agent->velocity()) / agent->speed);
    }
    engine::Transform& self = transform();
    if (!dead) {
        // The factor is a share of the remaining angle: at 60 frames per second it is 6 / 60 =
        // 0.1, so the turn is fast at first and eases out.
        pursuit::TurnTowards(self, Target->position(),
                             world().time().deltaTime * pursuit::kTurnRate);
    }
    // Read after the turn, so that yaw is this frame's change of heading. After death the turning
    // stops but yaw is still fed to the animator.
    const float heading = self.eulerAngles().y;
    m_Yaw = engine::DeltaAngle(YPrevAngle, heading);
    if (ThisAnim) ThisAnim->SetFloat("yaw", m_Yaw);
    if (agent && !dead) {
        distance = glm::distance(self.position(), Target->position());
        chase_.Follow(*agent, Target->position(), world().time().time);
    }
    YPrevAngle = heading;
    Aim();
}

// With a live target, firing starts once "rifle idle" has passed a tenth of its length and lasts
// until the state changes or the target is lost. At 0.1 or below the flag keeps its former value.
void PoliceManAI::DecideShoot() {
    if (!LiveTarget()) {
        shoot = false;
        return;
    }
    engine::Animator& anim = *ThisAnim;
    if (anim.GetCurrentStateName(1) != "rifle idle") {
        shoot = false;
    } else if (anim.GetNormalizedTime(1) > 0.1f) {
        shoot = true;
    }
}

bool PoliceManAI::LiveTarget() const {
    const engine::Transform* target = Target.TryGet();
    return target && IsLiveCharacter(target->gameObject());
}

// While he shoots, the gun is turned to the target; otherwise it gets back its rotation from
// Awake. That one is local, so a resting gun follows its parent.
void PoliceManAI::Aim() {
    if (!GunsLists.Contains(CurrentWeapon)) return;
    engine::GameObject* gun = GunsLists[CurrentWeapon].TryGet();
    if (!gun) return;
    if (shoot && Target) {
        pursuit::AimAt(gun->transform(), Target->position() + TargetOffsetToUse);
    } else if (IniPositions.Contains(CurrentWeapon)) {
        gun->transform().SetLocalRotation(IniPositions[CurrentWeapon]);
    }
}

// The flag lets this run once. A second pass would schedule DeadNDisappear again and lower the
// spawner's count twice for one man.
void PoliceManAI::Die() {
    if (dead) return;
    dead = true;
    shoot = false;
    if (engine::NavMeshAgent* agent = navAgent.TryGet()) agent->Stop();
    ThisAnim->SetBool("dead", true);
    Invoke("DeadNDisappear", kFallDelay);
}

void PoliceManAI::DeadNDisappear() {
    // SetLayer takes an index but none is a mask, so the lowest set bit is used: 256 gives layer
    // 8. Zero is handled apart because countr_zero(0) returns the bit width, which is no layer in
    // the mask.
    gameObject().SetLayer(none == 0 ? 0 : std::countr_zero(static_cast<unsigned>(none)));
    if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) {
        body->SetMass(1.0f);
        body->SetUseGravity(true);
        body->SetIsKinematic(false);
    }
    if (engine::NavMeshAgent* agent = navAgent.TryGet()) world().Destroy(*agent);
    if (PoliceAISpawner* spawner = PAIS.TryGet()) {
        // The man leaves the spawner's list and count now, while his body still lies there for
        // kDisappearDelay seconds.
        spawner->Forget(*this);
        --spawner->count;
    }
    world().Destroy(gameObject(), kDisappearDelay);
}

void PoliceManKickStart::Bind(engine::ClassRegistry& r) {
    engine::Class<PoliceManKickStart>(r, "PoliceManKickStart")
        .Field("Anim", &PoliceManKickStart::Anim)
        .Field("navAgent", &PoliceManKickStart::navAgent)
        .Field("PolicManAi", &PoliceManKickStart::PolicManAi)
        .Field("Cap", &PoliceManKickStart::Cap)
        .Field("dam", &PoliceManKickStart::dam)
        .Field("Target", &PoliceManKickStart::Target)
        .Field("OriginCar", &PoliceManKickStart::OriginCar);
}

void PoliceManKickStart::SetOriginCar(PoliceCar& car) {
    OriginCar = &car;
    door_ = car.CarAnim;
}

void PoliceManKickStart::Update() {
    engine::Animator& anim = *Anim;
    if (anim.GetCurrentStateName(0) != "GettingOutOfVehicle") return;
    const float t = anim.GetNormalizedTime(0);
    if (t > kCloseDoorAt) {
        if (engine::Animator* door = door_.TryGet()) door->SetTrigger("Close");
    }
    if (t > kOutAt) {
        navAgent->SetEnabled(true);
        Cap->SetEnabled(true);
        // The target must be set before the behaviour is enabled, because PoliceManAI::Update
        // reads its position without a check.
        PolicManAi->Target = Target;
        PolicManAi->SetEnabled(true);
        dam->SetEnabled(true);
        world().Destroy(*this);
    }
}

}  // namespace game
