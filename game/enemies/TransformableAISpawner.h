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

// Puts AI robots on the first spawn point in a band around the target, every `SpawnDelay`
// seconds, or one at a time. At most `MaxAlive` of its robots live at once.
class TransformableAISpawner : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> Target;
    engine::Ref<engine::GameObject> RobotAIPrefab;
    engine::List<engine::Ref<engine::Transform>> SpawnPoints;
    float MaxDist = 0;     // metres: a point qualifies nearer than this to the target ...
    float MinDist = 0;     // ... and farther than this
    float SpawnDelay = 0;  // seconds between spawns
    bool SpawnSingle = false;
    engine::Ref<engine::GameObject> LastSpawnedAI;
    int MaxAlive = 6;  // robots of this spawner alive at once, >= 1

    void Start() override;
    void Update() override;

    void SpawnAI();
    void SwitchTarget(engine::GameObject* NewTarget);

    int alive() const;

private:
    float time = 0;  // seconds since the last spawn
    bool CanCount = true;
    bool reportedEmpty_ = false;
    engine::List<engine::Ref<engine::GameObject>> spawned_;
};

}  // namespace game
