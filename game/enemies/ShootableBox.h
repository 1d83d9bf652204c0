#pragma once

#include "engine/core/Component.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// A three-hit target: hidden once its health reaches 0.
class ShootableBox : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    int currentHealth = 3;

    void Damage(int damageAmount);
};

// A placeholder behaviour of the scenes; it does nothing.
class HealthManager : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
};

}  // namespace game
