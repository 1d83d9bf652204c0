/*
 * Gathers the game's class groups behind two calls, one that registers them and one that resets
 * their class-wide state, each passing the work on to the groups.
 */
#include "game/GameClasses.h"

#include "game/city/CityClasses.h"
#include "game/enemies/EnemyClasses.h"
#include "game/frontend/FrontendClasses.h"
#include "game/level/LevelClasses.h"
#include "game/player/PlayerClasses.h"
#include "game/state/Globalscript.h"

namespace game {

void RegisterGameClasses(engine::ClassRegistry& registry) {
    RegisterLevelClasses(registry);
    RegisterCityClasses(registry);
    RegisterPlayerClasses(registry);
    RegisterEnemyClasses(registry);
}

// Globalscript is reset directly, not through a group function.
void ResetClassWideState() {
    Globalscript::ResetClassState();
    ResetLevelClassState();
    ResetCityClassState();
    ResetPlayerClassState();
    ResetEnemyClassState();
    ResetFrontendClassState();
}

}  // namespace game
