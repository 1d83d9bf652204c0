#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

namespace game {

// A traffic car: struck by a "Head" object it is replaced by a burnt-out wreck carrying an
// explosion, scores, plays the car crash sound and counts. It reacts once: the car switches off.
class Cars : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float score = 1;
    engine::Ref<engine::GameObject> CarExpolosion;
    engine::Ref<engine::GameObject> ExplodedCar;

    // Turns the application's vertical sync off (every car does, when it first wakes).
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
