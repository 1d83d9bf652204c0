#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/packages/WeaponLauncher.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// A ray-aimed ball shooter: fires a ball at what lies ahead, layer 8 aside.
class ShootingBullet : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    static constexpr int kAimMask = ~(1 << 8);  // every layer but 8

    engine::Ref<engine::GameObject> Ball;  // template with a Rigidbody
    float speed = 50;                      // units per second

    void shooting();
};

// A continuous fire breather: asks its launcher to shoot every frame; the launcher's fire rate
// limits the real rate.
class FireBreatherController : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::WeaponLauncher> gun;

    void Update() override;
};

}  // namespace game
