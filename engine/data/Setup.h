#pragma once

#include <filesystem>

#include "engine/core/ClassInfo.h"

namespace engine {

class World;

// Registers the engine's own components (physics bodies, colliders, widgets, ...).
void RegisterEngineClasses(ClassRegistry& registry);

// Gives `world` its template library and scene manager over `assetsDir` (templates/,
// scenes/ and scenes/build.json, which may be absent: then the build list is empty).
void InstallSceneSupport(World& world, const std::filesystem::path& assetsDir);

}  // namespace engine
