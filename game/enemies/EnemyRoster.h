#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"

namespace engine {
class ClassRegistry;
}

namespace game {

class PoliceAISpawner;
class Spawner;
class TransformableAISpawner;

// Which enemies come in the level played now, and how many: one entry per game mode and level
// in each table (index (mode - 1) x 10 + level - 1, thirty entries), applied when the level
// scene wakes, before any spawner runs. A level past the tenth plays as the tenth. It also keeps
// the police and the AI robots after the robot's live form: whenever their target is switched
// off (the robot changed form, or another robot than the walking one was selected), they are
// given the form of `Forms` that is live.
class EnemyRoster : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<PoliceAISpawner> Police;
    engine::Ref<TransformableAISpawner> Robots;
    engine::Ref<Spawner> Drones;
    engine::Ref<engine::GameObject> Shooters;  // its first n children take part
    engine::Ref<engine::GameObject> Turret;
    engine::List<engine::Ref<engine::GameObject>> Forms;  // the player's forms
    engine::List<int> PoliceCount;    // cars counted by the police spawner; 0: no police
    engine::List<float> PoliceDelay;  // seconds between police cars
    engine::List<int> RobotCount;     // AI robots alive at once; 0: none
    engine::List<float> RobotDelay;   // seconds between AI robots
    engine::List<int> DroneCount;     // enemy drones kept up; 0: none
    engine::List<int> ShooterCount;   // shooters on their walks
    engine::List<int> TurretOn;       // 1: the turret stands in this level
    // Where the level's props stand: its blocks' loose props (not the houses) within this many
    // metres of the live form's start are taken away, so the fight comes before the wrecking.
    // Missing or 0: none.
    engine::List<float> Clearing;
    engine::Ref<engine::GameObject> Props;  // the city: its children are the blocks

    static constexpr int kLevels = 10;
    static constexpr int kEntries = 30;

    void Awake() override;
    void Update() override;

    // The table index of the level played now.
    int Entry() const;
    void Apply(int entry);
    // Takes the props within `radius` metres (on the ground plane) of `centre` away.
    void ClearAround(const engine::Vec3& centre, float radius);

private:
    engine::GameObject* LiveForm() const;
    bool cleared_ = false;  // the clearing waits for the first frame: the start places the form
};

}  // namespace game
