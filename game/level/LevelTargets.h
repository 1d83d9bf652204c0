#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

// Game mode 3: one kind of destruction per level. Holds the four counts, shows the level's
// target text and its count out of the total, and raises the kind's flag when it is met.
class LevelTargets : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    // Returns the class-wide fields to their values at app start.
    static void ResetClassState();

    int currentlevel2 = 0;
    engine::List<std::string> LevelBasedText;
    engine::Ref<engine::Text> targettext;
    engine::Ref<engine::Text> killenemies;
    engine::Ref<engine::Text> TotalKill;
    bool civillians = false;
    bool cars = false;
    bool buildings = false;
    bool trees = false;
    static engine::Ref<LevelTargets> instance;
    int car = 0;
    int civillian = 0;
    int building = 0;
    int totalenemy = 0;
    int tree = 0;

    // The count a game-mode-3 level needs, 0 for a level outside 1 to 10.
    static int TotalOf(int level);

    void Start() override;
    void Update() override;
};

}  // namespace game
