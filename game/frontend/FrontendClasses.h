#pragma once

#include "engine/core/ClassInfo.h"

namespace game {

void RegisterFrontendClasses(engine::ClassRegistry& registry);
// Returns the class-wide fields of the front end's behaviours to their values at app start.
void ResetFrontendClassState();

}  // namespace game
