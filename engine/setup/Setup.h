#pragma once

#include <string>

#include "engine/core/ClassInfo.h"

namespace engine {

class World;

// Registers the engine's own components (audio sources, widgets, packages, ...).
void RegisterEngineClasses(ClassRegistry& registry);

struct EngineOptions {
    bool headless = true;  // silent audio device, no window
    // The program's folder name under the user's folders (its navigation mesh cache); empty:
    // no cache there.
    std::string programFolder;
};

// Adds the engine's systems and services to a world: scene support over the world's assets
// folder, audio, interface.
void InstallEngine(World& world, const EngineOptions& options);

}  // namespace engine
