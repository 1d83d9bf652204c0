#pragma once

#include <filesystem>

namespace engine {

class World;

// Gives `world` its template library and scene manager over `assetsDir` (templates/,
// scenes/ and scenes/build.json, which may be absent: then the build list is empty).
void InstallSceneSupport(World& world, const std::filesystem::path& assetsDir);

}  // namespace engine
