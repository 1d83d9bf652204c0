#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// How the navigation mesh is voxelised and cut. Every field goes into the cache key, so changing
// one rebuilds the mesh on the next load.
struct NavMeshBuildSettings {
    float agentRadius =
        0.5f;  // metres, >= 0: walkable area keeps this far from walls and obstacles
    float agentHeight = 2.0f;     // metres, > 0: free height an agent needs above the ground
    float agentMaxClimb = 0.4f;   // metres, >= 0: highest step an agent walks up or down
    float agentMaxSlope = 45.0f;  // degrees, [0, 90): steepest ground that is still walkable
    float cellSize = 0.25f;       // metres, > 0: horizontal voxel size; smaller is finer and slower
    float cellHeight = 0.2f;  // metres, > 0: vertical voxel size; also the surface height accuracy
    int tileSize = 64;        // cells, [16, 1024]: side of the square tiles the mesh is built in
};

struct NavSettings {
    NavMeshBuildSettings mesh;
    // Folder of built meshes, keyed by a hash of geometry and settings. Empty:
    // $XDG_CACHE_HOME/<programFolder>/navmesh, else ~/.cache/<programFolder>/navmesh, or none
    // without a program folder.
    std::filesystem::path cacheDir;
    std::string programFolder;  // the program's folder name under the user's folders
    bool useCache = true;
    // Folder of meshes shipped with the scenes (made by tools/make_navmesh.py), looked in first,
    // by the same key; never written. Empty: none.
    std::filesystem::path shippedDir;
    int maxAgents = 512;  // [1, 4096]: agents on the mesh at once; more stay where they are
    // [1, 1024]: new path searches started per frame; more destinations set in one frame wait
    // for the next frames (pathPending), so a burst of them costs no more than this many.
    int maxNewSearchesPerFrame = 8;
    // metres, > 0: the largest agent radius the crowd plans for when it looks for neighbours.
    float maxAgentRadius = 2.0f;
    // metres, half size of the box searched for the mesh point nearest to an agent's position
    // (joining, Warp) and to a destination (which may be well above the ground, e.g. a flyer).
    Vec3 placementExtents{2.0f, 4.0f, 2.0f};
    Vec3 destinationExtents{5.0f, 40.0f, 5.0f};
};

// Throws std::invalid_argument naming the first field outside its limits.
void ValidateNavSettings(const NavSettings& settings);

// The cache folder `settings` names, or the default one; empty when no home can be found.
std::filesystem::path ResolveNavCacheDir(const NavSettings& settings);

}  // namespace engine
