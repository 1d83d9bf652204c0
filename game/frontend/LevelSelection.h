#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"

namespace game {

// The game-mode and level selection panel: three lists of ten level buttons, each locked beyond
// its mode's unlock index. A game-mode button stores the mode in "mood"; a level button sets
// that mode's current level. Showing the panel refreshes every lock.
class LevelSelection : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::List<engine::Ref<engine::GameObject>> LevelLocks;
    engine::List<engine::Ref<engine::GameObject>> LevelLocks1;
    engine::List<engine::Ref<engine::GameObject>> LevelLocks2;
    engine::List<engine::Ref<engine::GameObject>> Levels;
    engine::List<engine::Ref<engine::GameObject>> Levels1;
    engine::List<engine::Ref<engine::GameObject>> Levels2;
    bool IsMissionBased = false;
    engine::List<engine::Ref<engine::GameObject>> Missions;
    engine::List<engine::Ref<engine::GameObject>> MissionLocks;
    engine::List<engine::Ref<engine::GameObject>> LevelsContainer;
    engine::List<int> LevelsMissionWise;

    void OnEnable() override;

    void mood_selection(int number);
    void unlocklevels();
    void selectlevel();
    void selectlevel2();
    void selectlevel3();
    void selectlevel4();
    void selectlevel5();
    void selectlevel6();
    void selectlevel7();
    void selectlevel8();
    void selectlevel9();
    void selectlevel10();
    void selectlevel11();
    void selectlevel12();
    void selectlevel13();
    void selectlevel14();
    void selectlevel15();
    void selectlevel16();
    void selectlevel17();
    void selectlevel18();
    void selectlevel19();
    void selectlevel20();
    void selectlevel21();
    void selectlevel22();
    void selectlevel23();
    void selectlevel24();
    void selectlevel25();
    void selectlevel26();
    void selectlevel27();
    void selectlevel28();
    void selectlevel29();
    void selectlevel30();

    int unlockedLevels(int mood) const;

private:
    void Start_();
    void KeepMoodPlayable();
    // One game mode's refresh; false when a lock is missing, which ends the whole refresh.
    bool Refresh(const char* key, int& field, engine::List<engine::Ref<engine::GameObject>>& levels,
                 engine::List<engine::Ref<engine::GameObject>>& locks);

    int UnlockedLevels = 0;
    int UnlockedLevels1 = 0;
    int UnlockedLevels2 = 0;
    int UnlockedMissions = 0;

public:
    engine::Ref<engine::GameObject> BackMissions;
    engine::Ref<engine::GameObject> BackMain;
};

}  // namespace game
