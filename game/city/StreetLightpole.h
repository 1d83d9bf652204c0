#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

namespace game {

// A street light pole: released and pushed along its own forward by the robot's touch; scores,
// plays the pole sound and counts in game modes 1 and 2.
class StreetLightpole : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float score = 0.1f;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
