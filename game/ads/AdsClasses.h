#pragma once

#include "engine/core/ClassInfo.h"

namespace game {

void RegisterAdsClasses(engine::ClassRegistry& registry);
// Returns the class-wide fields of the ads facade to their values at app start.
void ResetAdsClassState();

}  // namespace game
