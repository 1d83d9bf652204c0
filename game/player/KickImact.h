#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The kick hit box on a kicking leg: throws the first traffic or police car it touches and
// damages it, then switches its own collider off until the next kick arms it again.
class KickImact : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    static constexpr float kKickEnd = 0.48f;  // fraction of the kick clip that can still hit
    static constexpr int kKickDamage = 50;

    void Update() override;
    void OnTriggerEnter(engine::Collider& col) override;

private:
    void Disarm();
};

}  // namespace game
