#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The level's robot spawner: places the selected robot at the marker of the game mode and level,
// switches on what goes with it, points the follow camera at it and lets game time run.
class PlayersHolder : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    static void ResetClassState();

    engine::List<engine::Ref<engine::GameObject>> Players;  // indexed by the selected robot 0-4
    engine::Ref<engine::GameObject> guri1;
    engine::Ref<engine::GameObject> guri2;
    engine::Ref<engine::GameObject> guri3;
    engine::Ref<engine::GameObject> guri4;
    engine::Ref<engine::GameObject> mainguri;
    engine::Ref<engine::GameObject> gori;
    engine::List<engine::Ref<engine::Transform>> CameraTarget;  // per robot
    engine::List<engine::Ref<engine::GameObject>> Attack;       // per robot
    engine::List<int> civilliansTokillPerlevel;
    engine::List<engine::Ref<engine::GameObject>> SpawnPoint;  // one marker per level
    engine::List<engine::Ref<engine::GameObject>> spawnpoint2;
    engine::List<engine::Ref<engine::GameObject>> spawnpoint3;
    engine::List<engine::Ref<engine::GameObject>> spawn2;
    engine::List<engine::Ref<engine::GameObject>> spawn4;
    engine::List<engine::Ref<engine::GameObject>> spawn5;
    int point = 0;  // marker index of this level

    static int& civilliansKilled;  // civilians killed in the current level (held in Tallies)
    static engine::Ref<PlayersHolder> instance;

    const engine::Vec3& center() const { return center_; }
    void SetCenter(const engine::Vec3& value) { center_ = value; }

    void Start() override;

private:
    // Puts `robot` at the marker of this level in `markers` (the last marker when the level
    // counter has run past them).
    void PlaceAt(const engine::List<engine::Ref<engine::GameObject>>& markers,
                 engine::GameObject& robot);

    engine::Vec3 center_{0, 0, 0};
};

}  // namespace game
