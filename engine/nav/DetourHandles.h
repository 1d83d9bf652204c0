#pragma once

#include <memory>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace engine {

// Detour objects come from Detour's own allocators and go back through its free functions.
struct DetourDeleter {
    void operator()(dtNavMesh* mesh) const;
    void operator()(dtNavMeshQuery* query) const;
    void operator()(dtCrowd* crowd) const;
};

using NavMeshPtr = std::unique_ptr<dtNavMesh, DetourDeleter>;
using NavMeshQueryPtr = std::unique_ptr<dtNavMeshQuery, DetourDeleter>;
using CrowdPtr = std::unique_ptr<dtCrowd, DetourDeleter>;

// Tiles and polygons of a mesh, for reports.
struct NavMeshCounts {
    int tiles = 0;
    int polygons = 0;
};
NavMeshCounts CountNavMesh(const dtNavMesh& mesh);

}  // namespace engine
