#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The kick hit box on a kicking leg: throws the first traffic or police car it touches and
// damages it, shows its sparks there, then switches its own collider off until the next kick
// arms it again.
class KickImact : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    static constexpr float kKickEnd = 0.48f;  // fraction of the kick clip that can still hit
    static constexpr int kKickDamage = 50;
    static constexpr float kSparksSeconds = 1.5f;  // how long the sparks' object is kept

    // Template shown where a kick lands on a car (sparks and dust); empty: none.
    engine::Ref<engine::GameObject> sparks;

    void Update() override;
    void OnTriggerEnter(engine::Collider& col) override;

private:
    void Disarm();
};

}  // namespace game
