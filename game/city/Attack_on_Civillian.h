#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

namespace game {

// An object that kills civilians: on contact with one ("Male" or "Female") it starts the
// civilian's death and pushes the civilian's body along its own axes.
class Attack_on_Civillian : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    enum class ForceDirection { Forward = 0, Up_Farward = 1, Up = 2 };

    ForceDirection forcedirection = ForceDirection::Forward;
    float pushForce = 0;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
