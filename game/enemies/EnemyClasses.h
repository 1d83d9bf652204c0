#pragma once

#include "engine/core/ClassInfo.h"

namespace game {

// The hit points, wreck sequence and health display of the enemies folder, base classes first.
void RegisterEnemyClasses(engine::ClassRegistry& registry);
// Returns the folder's class-wide fields to their initial values.
void ResetEnemyClassState();

}  // namespace game
