#pragma once

#include "engine/core/ClassInfo.h"

namespace game {

// Adds every behaviour of the game to `registry`, so scenes can name them.
void RegisterGameClasses(engine::ClassRegistry& registry);

// Returns every class-wide field of the game's behaviours to its value at app start: the run's
// state, the counters and the handles to the last instance of each class.
void ResetClassWideState();

}  // namespace game
