#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {
class ClassRegistry;
class WaypointMover;
}  // namespace engine

namespace game {

// A shooter's aim: turns towards the first of its five candidate targets that is in range and
// active. The gun part `shoot` fires through its own launcher; the walk is the waypoint mover's.
class EnemyShoot : public engine::Component {
public:
    engine::List<engine::Ref<engine::GameObject>> Target;  // indices 0 to 4; inactive = absent
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> shoot;  // the gun part

    static constexpr float kBodyDelay = 5;  // seconds the body stays after its gun went

    // Destroys the gun at once and the shooter 5 s later.
    void Die();

protected:
    template <class T>
    static void BindFields(engine::ClassRegistry& r, const char* name);

    // Target[index] when it is there, active and nearer than `range`.
    engine::GameObject* InRange(int index, float range) const;
    float DistanceTo(int index) const;  // -1 for a missing entry
    engine::WaypointMover* Mover() const;
};

// Keeps its gun on Target[0] within 300 (pausing its walk), else on Target[1..4] within 30.
class EnemyShoot1 : public EnemyShoot {
public:
    static void Bind(engine::ClassRegistry& registry);
    static constexpr float kFarRange = 300;
    static constexpr float kNearRange = 30;
    void Update() override;
};

// Turns its whole body to Target[0..2] within 100, else to Target[3..4] within 30.
class EnemyShoot2 : public EnemyShoot {
public:
    static void Bind(engine::ClassRegistry& registry);
    static constexpr float kFarRange = 100;
    static constexpr float kNearRange = 30;
    void Update() override;
};

// Ends an EnemyShoot1 shooter touched by the robot once its health bar is empty.
class ShooterHealth : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> HealthBar;  // carries the fill image
    engine::List<engine::Ref<engine::GameObject>> Target;

    void OnTriggerEnter(engine::Collider& other) override;
    void EnemyHealth();
};

// The firing of a shooter's gun part: shoots its weapon launcher while one of the shooter's
// targets is active and within `range`.
class ShooterGun : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float range = 60;  // metres, > 0

    void Update() override;
};

}  // namespace game
