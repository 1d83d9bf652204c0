#pragma once

#include "engine/core/ClassInfo.h"

namespace game {

// Adds every behaviour of the game to `registry`, so scenes can name them.
void RegisterGameClasses(engine::ClassRegistry& registry);

}  // namespace game
