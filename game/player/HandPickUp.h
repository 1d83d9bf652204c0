#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The robot's hand trigger: takes hold of the traffic or police car it touches during a pick-up
// and hurls it at the right moment of the throw.
class HandPickUp : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Animator> ParentAnim;  // the robot's animator
    engine::Ref<engine::Transform> Ref;        // the held car takes its local position and rotation
    engine::Ref<engine::GameObject> Car;       // the held car; none when the hand is empty

    static constexpr float kThrowAt = 0.21f;        // fraction of the throw clip
    static constexpr float kThrownMass = 2500;      // kilograms
    static constexpr float kThrowForce = 8000000;   // along the robot's forward
    static constexpr float kThrowTorque = 1000000;  // against the car's forward

    void OnTriggerEnter(engine::Collider& col) override;
    void Update() override;
};

}  // namespace game
