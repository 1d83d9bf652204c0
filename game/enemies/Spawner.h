#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Tops up the enemies (objects tagged "Enemy") around its point: while fewer than
// `ObjectCount` exist, one more every `TimeSpawn` seconds, dropped from 20 units up in a square
// of half-width `Radiun` and scaled by 5 to 19.
class Spawner : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> ObjectSpawn;  // enemy template
    float TimeSpawn = 20;                         // seconds between spawns
    float ObjectCount = 0;                        // spawns only while fewer enemies exist
    int Radiun = 0;                               // half-width of the spawn square

    static constexpr float kDropHeight = 20;
    static constexpr int kMinScale = 5;   // included
    static constexpr int kMaxScale = 20;  // excluded

    void Start() override;
    void Update() override;

private:
    float timeSpawnTemp = 0;  // game clock of the last spawn
};

}  // namespace game
