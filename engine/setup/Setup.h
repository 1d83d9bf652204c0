#pragma once

#include "engine/core/ClassInfo.h"

namespace engine {

class World;

// Registers the engine's own components (audio sources, widgets, packages, ...).
void RegisterEngineClasses(ClassRegistry& registry);

struct EngineOptions {
    bool headless = true;  // silent audio device, no window
};

// Adds the engine's systems and services to a world: scene support over the world's assets
// folder, audio, interface.
void InstallEngine(World& world, const EngineOptions& options);

}  // namespace engine
