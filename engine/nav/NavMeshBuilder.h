#pragma once

#include <string>

#include "engine/core/Log.h"
#include "engine/nav/DetourHandles.h"
#include "engine/nav/NavMeshInput.h"
#include "engine/nav/NavSettings.h"

namespace engine {

struct NavMeshBuildResult {
    NavMeshPtr mesh;    // null when nothing is walkable or the build failed
    std::string error;  // why there is no mesh; empty when there is one
};

// Voxelises the surfaces and obstacles with Recast, tile by tile, and joins the tiles into one
// Detour mesh. Recast's own complaints go to `log` as warnings.
NavMeshBuildResult BuildNavMesh(const NavMeshInput& input, const NavMeshBuildSettings& settings,
                                Log& log);

}  // namespace engine
