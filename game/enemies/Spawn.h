#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/input/Key.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Throws a copy of an object when a key goes down; the copy goes 10 s later.
class Spawn : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> objectToSpawn;
    engine::Ref<engine::Transform> spawnPoint;
    engine::Key spawnKey = engine::Key::Space;

    static constexpr float kLifetime = 10;  // seconds

    void Update() override;
};

}  // namespace game
