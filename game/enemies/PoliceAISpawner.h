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

class PoliceCar;
class PoliceManAI;

// Puts police cars on the first marker that lies in a band around the target and keeps the
// cars still driving and the policemen on foot, so that all of them can be re-targeted when the
// robot changes shape.
class PoliceAISpawner : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> Target;                       // what the police chase
    engine::List<engine::Ref<engine::GameObject>> RobotAIPrefab;  // car templates
    engine::List<engine::Ref<engine::Transform>> SpawnPoints;
    float MaxDist = 0;     // metres: a marker qualifies nearer than this to the target ...
    float MinDist = 0;     // ... and farther than this
    float SpawnDelay = 0;  // seconds between spawns
    bool SpawnSingle = false;
    int SpawnCount = 0;  // cars counted in multi mode at most
    int count = 0;       // cars counted so far; lowered when a policeman disappears
    engine::List<engine::Ref<PoliceCar>> PoliceCarAIs;    // cars still driving
    engine::List<engine::Ref<PoliceManAI>> PoliceManAIs;  // policemen on foot

    void Start() override;
    void Update() override;

    void SpawnAI();
    void SwitchTarget(engine::GameObject* NewTarget);

    void Forget(const PoliceCar& car);
    void Forget(const PoliceManAI& man);

private:
    engine::Ref<engine::GameObject> LastSpawnedAI;
    float time = 0;  // seconds
    bool CanCount = true;
    bool reportedEmpty_ = false;  // the missing markers or templates were logged
};

}  // namespace game
