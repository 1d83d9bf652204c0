#pragma once

#include "engine/core/ClassInfo.h"

namespace engine {

// Registers the engine's own components (physics bodies, colliders, widgets, ...).
void RegisterEngineClasses(ClassRegistry& registry);

}  // namespace engine
