#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

namespace game {

// A gas pipeline: released and pushed along its own forward by the robot's touch. Its point
// value is kept but never added: a pipeline neither scores, sounds nor counts.
class GasPipeline : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float score = 0.02f;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
