#pragma once

#include "engine/core/Component.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Removes its object once a 5 s timer has run down.
class Projectile : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    static constexpr float kLifetime = 5;  // seconds

    void Start() override;
    void Update() override;

private:
    float timer = 0;
};

}  // namespace game
