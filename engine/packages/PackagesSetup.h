#pragma once

#include "engine/core/ClassInfo.h"

namespace engine {

// The stand-ins for the third-party packages the game expects (follow camera, ...).
void RegisterPackageClasses(ClassRegistry& registry);

}  // namespace engine
