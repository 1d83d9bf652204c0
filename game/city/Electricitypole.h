#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

namespace game {

// An electricity pole: released and pushed along its own forward by the robot's touch; it
// neither scores, sounds nor counts.
class Electricitypole : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
