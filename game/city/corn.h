#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

namespace game {

// A corn plant: pushed while still held (so a kinematic plant does not move), then released;
// scores, plays the tree sound and counts in game modes 1 and 2. Gravity is left as it is.
class corn : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float score = 0;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
