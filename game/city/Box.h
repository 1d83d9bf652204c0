#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

namespace game {

// A crate: every touch of the robot pushes it along its own forward (without releasing it),
// scores, plays the gas cylinder sound and counts in game modes 1 and 2.
class Box : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float score = 0;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
