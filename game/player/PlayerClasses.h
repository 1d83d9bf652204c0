#pragma once

#include "engine/core/ClassInfo.h"

namespace game {

// Adds the behaviours of the player's robot to `registry`.
void RegisterPlayerClasses(engine::ClassRegistry& registry);

// Returns the class-wide fields of the player's behaviours to their values at app start.
void ResetPlayerClassState();

}  // namespace game
