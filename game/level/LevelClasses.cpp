/*
 * Gathers the level behaviours' registration and the reset of their class-wide fields into one
 * call each.
 */
#include "game/level/LevelClasses.h"

#include "game/level/CountedMarks.h"
#include "game/level/GameDailogue.h"
#include "game/level/GameDialogs.h"
#include "game/level/GameManager.h"
#include "game/level/HitFeedback.h"
#include "game/level/LevelHint.h"
#include "game/level/LevelTargets.h"
#include "game/level/Manager.h"
#include "game/level/Missions.h"
#include "game/level/PauseKey.h"
#include "game/level/PointsPopups.h"

namespace game {

// Order matters where a class names a base: Manager's Bind refers to GameDailogue, which has to be
// registered by then.
void RegisterLevelClasses(engine::ClassRegistry& registry) {
    GameDailogue::Bind(registry);
    Manager::Bind(registry);  // after its base GameDailogue
    LevelTargets::Bind(registry);
    Missions::Bind(registry);
    GameDialogs::Bind(registry);
    GameManager::Bind(registry);
    PauseKey::Bind(registry);
    LevelHint::Bind(registry);
    HitFeedback::Bind(registry);
    PointsPopups::Bind(registry);
    CountedMarks::Bind(registry);
}

// Covers the classes that offer a ResetClassState here; a level class that gains static fields
// needs its own line, or their values outlast the reset.
void ResetLevelClassState() {
    Manager::ResetClassState();
    LevelTargets::ResetClassState();
    Missions::ResetClassState();
    GameDialogs::ResetClassState();
    GameManager::ResetClassState();
    HitFeedback::ResetClassState();
    PointsPopups::ResetClassState();
    CountedMarks::ResetClassState();
}

}  // namespace game
