/*
 * Turns counts of destroyed things into a target-met flag for game mode 3. Start sets the texts
 * for the level, Update compares the level's count with TotalOf and refreshes the shown number,
 * and Manager::ScoreChecker reads the flags through `instance` and lowers them again. The methods
 * here only read the counts, which are public fields.
 */
#include "game/level/LevelTargets.h"

#include "engine/data/Reflect.h"
#include "game/state/Globalscript.h"
#include "game/state/Prefs.h"

namespace game {

engine::Ref<LevelTargets> LevelTargets::instance;

// Level 6 reads kTotals[5], which is 8. The numbers must agree with the mode 3 texts in Missions,
// which are written out separately.
int LevelTargets::TotalOf(int level) {
    static constexpr int kTotals[] = {6, 4, 6, 4, 9, 8, 20, 8, 15, 20};
    return level >= 1 && level <= 10 ? kTotals[level - 1] : 0;
}

void LevelTargets::Start() {
    instance = this;
    currentlevel2 = Globalscript::currentlevel2;
    // Indexed by the level itself, not by level - 1, so level 10 needs a list of at least eleven
    // entries. This runs in every game mode, before the mode test.
    targettext->text = LevelBasedText[currentlevel2];
    if (Mood(*this) == 3) {
        totalenemy = TotalOf(currentlevel2);
        TotalKill->text = "/" + std::to_string(totalenemy);
    }
}

void LevelTargets::Update() {
    if (Mood(*this) != 3) return;
    int level = Globalscript::currentlevel2;
    // The level tests tie each kind to its levels and also keep TotalOf's 0 for an unknown level
    // from being met by a count of 0. On level 6, `car` reaching 8 raises `cars`.
    if (!cars && (level == 2 || level == 6) && car >= TotalOf(level)) cars = true;
    if (!trees && (level == 3 || level == 7) && tree >= TotalOf(level)) trees = true;
    if (!buildings && (level == 1 || level == 5 || level == 9 || level == 10) &&
        building >= TotalOf(level)) {
        buildings = true;
    }
    if (!civillians && (level == 4 || level == 8) && civillian >= TotalOf(level)) civillians = true;

    switch (currentlevel2) {
        case 4:
        case 8:
            killenemies->text = std::to_string(civillian);
            break;
        case 2:
        case 6:
            killenemies->text = std::to_string(car);
            break;
        case 1:
        case 5:
        case 9:
        case 10:
            killenemies->text = std::to_string(building);
            break;
        case 3:
        case 7:
            killenemies->text = std::to_string(tree);
            break;
        default:
            break;
    }
}

void LevelTargets::ResetClassState() {
    instance = {};
}

void LevelTargets::Bind(engine::ClassRegistry& r) {
    engine::Class<LevelTargets>(r, "LevelTargets")
        .Field("currentlevel2", &LevelTargets::currentlevel2)
        .Field("LevelBasedText", &LevelTargets::LevelBasedText)
        .Field("targettext", &LevelTargets::targettext)
        .Field("killenemies", &LevelTargets::killenemies)
        .Field("TotalKill", &LevelTargets::TotalKill)
        .Field("civillians", &LevelTargets::civillians)
        .Field("cars", &LevelTargets::cars)
        .Field("buildings", &LevelTargets::buildings)
        .Field("trees", &LevelTargets::trees)
        .Field("car", &LevelTargets::car)
        .Field("civillian", &LevelTargets::civillian)
        .Field("building", &LevelTargets::building)
        .Field("totalenemy", &LevelTargets::totalenemy)
        .Field("tree", &LevelTargets::tree);
}

}  // namespace game
