#pragma once

#include "engine/core/ClassInfo.h"

namespace engine {

// The stand-ins for the third-party packages the game expects: follow camera, rotation tween,
// waypoint mover, minimap with its items, ragdoll switch, weapon launcher and projectiles,
// traffic lanes and cars.
void RegisterPackageClasses(ClassRegistry& registry);

}  // namespace engine
