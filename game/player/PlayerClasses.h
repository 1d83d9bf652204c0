#pragma once

#include "engine/core/ClassInfo.h"

namespace game {

// The player robot's behaviours, base classes first.
void RegisterPlayerClasses(engine::ClassRegistry& registry);
// Returns the folder's class-wide fields to their initial values.
void ResetPlayerClassState();

}  // namespace game
