#pragma once

#include "engine/core/ClassInfo.h"

namespace game {

// Adds the behaviours of the destructible city (props, buildings, traffic cars, civilians,
// scenery, explosions, the sound player) to `registry`.
void RegisterCityClasses(engine::ClassRegistry& registry);

// Returns the class-wide fields of the city's behaviours to their values at app start.
void ResetCityClassState();

}  // namespace game
