#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/enemies/Pursuit.h"

namespace engine {
class ClassRegistry;
}

namespace game {

class DamageManager;
class PoliceAISpawner;
class PoliceCar;

// The armed policeman on foot: hunts the target over the navigation mesh, turns to it, and
// fires the current weapon while the rifle idle pose of layer 1 plays at a live target. His hit
// points are the DamageManager on the same object: at zero he dies.
class PoliceManAI : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Transform> Target;
    engine::Vec3 TargetOffset{0, 0, 0};
    engine::Vec3 TargetOffsetToUse{0, 0, 0};
    engine::Ref<engine::NavMeshAgent> navAgent;
    float TargetDistance = 0;  // metres
    engine::Ref<engine::Animator> ThisAnim;
    engine::List<engine::Ref<engine::GameObject>> WeaponLists;  // each carries a WeaponLauncher
    engine::List<engine::Ref<engine::GameObject>> GunsLists;    // per weapon, the gun turned to aim
    engine::List<engine::Ref<engine::Transform>> LeftIks;       // per weapon, the left hand's hold
    bool shoot = false;
    bool dead = false;
    int none = 0;  // layer mask: the lowest layer in it takes the body once it falls
    engine::Ref<PoliceAISpawner> PAIS;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void SelectWeapon(int index);
    void LaunchWeapon();
    void Die();
    void DeadNDisappear();

    int currentWeapon() const { return CurrentWeapon; }

private:
    void DecideShoot();
    void Aim();
    bool LiveTarget() const;

    float distance = 0;
    engine::List<engine::Quat> IniPositions;
    int CurrentWeapon = 0;
    float YPrevAngle = 0;
    float m_Yaw = 0;
    pursuit::Chase chase_;
};

// The policeman climbing out of the car: closes the door after 60 % of the animation
// "GettingOutOfVehicle" and, after 98 %, switches on his agent, capsule, fighting behaviour and
// hit points, then removes itself.
class PoliceManKickStart : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Animator> Anim;
    engine::Ref<engine::NavMeshAgent> navAgent;  // starts disabled
    engine::Ref<PoliceManAI> PolicManAi;         // starts disabled
    engine::Ref<engine::CapsuleCollider> Cap;    // starts disabled
    engine::Ref<DamageManager> dam;              // starts disabled
    engine::Ref<engine::Transform> Target;
    engine::Ref<PoliceCar> OriginCar;

    static constexpr float kCloseDoorAt = 0.6f;  // normalised time of "GettingOutOfVehicle"
    static constexpr float kOutAt = 0.98f;

    // The car that let him out; its door animator is kept, as the car's pursuit behaviour is
    // removed the frame after.
    void SetOriginCar(PoliceCar& car);

    void Update() override;

private:
    engine::Ref<engine::Animator> door_;
};

}  // namespace game
