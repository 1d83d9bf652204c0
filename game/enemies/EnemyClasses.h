#pragma once

#include "engine/core/ClassInfo.h"

namespace game {

// The hit points, wreck sequence and health display of the enemies folder, base classes first.
void RegisterEnemyClasses(engine::ClassRegistry& registry);
// Returns the class-wide fields of the enemies' behaviours to their values at app start.
void ResetEnemyClassState();

}  // namespace game
