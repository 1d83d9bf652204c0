#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/enemies/Pursuit.h"

namespace engine {
class ClassRegistry;
}

namespace game {

class PoliceAISpawner;

// A police car: drives to its target over the navigation mesh, and once it has stopped inside
// the stopping radius opens its door and lets out a policeman; the next frame it parks for good.
// Struck (its body made dynamic by a kick or a pick-up), it hands over to its body.
class PoliceCar : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Transform> Target;
    engine::Ref<engine::NavMeshAgent> navAgent;
    engine::Ref<engine::Animator> CarAnim;      // door: triggers "Open" and "Close"
    float TargetDistance = 0;                   // metres: the stopping radius
    engine::Ref<engine::GameObject> PoliceMan;  // policeman template
    engine::Ref<engine::Transform> SpawnPoint;  // the car door
    engine::Ref<PoliceAISpawner> PAIS;

    void Update() override;

    bool stoppedForGood() const { return StopThisNonsense; }

private:
    void StopCheck();
    void LetOut();
    // Removes the agent and this behaviour and leaves the spawner's list of driving cars.
    void Park();
    bool Struck() const;

    float distance = 0;
    bool ReachedOnce = false;
    engine::Vec3 PrevPos{0, 0, 0};
    bool StopThisNonsense = false;
    pursuit::Chase chase_;
};

// Empty behaviour of the police car templates.
class PoliceCarAI : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
};

}  // namespace game
