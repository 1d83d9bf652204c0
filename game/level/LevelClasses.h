#pragma once

#include "engine/core/ClassInfo.h"

namespace game {

// Adds the behaviours of a level (dialogs, the score checker, targets, missions, the game
// manager) to `registry`.
void RegisterLevelClasses(engine::ClassRegistry& registry);

// Returns the class-wide fields of the level's behaviours to their values at app start.
void ResetLevelClassState();

}  // namespace game
