#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

namespace game {

// A gas barrel: the robot's touch bursts it into a gas cylinder with fire (the fire burns out
// after 8 s, the cylinder stays), scores, plays the gas cylinder sound and counts in game modes
// 1 and 2.
class Barrel : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float score = 0;
    engine::Ref<engine::GameObject> GasCyclinder;
    engine::Ref<engine::GameObject> fire;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
