#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

namespace game {

// A brick wall: the robot's body or its tail scores, releases it under gravity (no push), plays
// the brick wall sound and counts in game modes 1 and 2.
class wallHited : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float Score = 0;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
