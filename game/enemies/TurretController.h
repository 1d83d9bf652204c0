#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Fires rockets world-left from a ring of sixteen launch points, in turn, at most once per
// `delay` seconds while the primary pointer button is held.
class TurretController : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> rocket;                    // template with a Rigidbody
    engine::List<engine::Ref<engine::Transform>> rocketSpawn;  // sixteen launch points
    float rocketSpeed = 0;
    float delay = 1;  // seconds between shots

    static constexpr int kLaunchPoints = 16;

    void Update() override;

    int nextLaunchPoint() const { return rocketIndex; }

private:
    void Fire();

    float nextFire = 0;  // seconds since the last shot
    int rocketIndex = 0;
};

}  // namespace game
