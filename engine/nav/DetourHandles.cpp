/*
 * Hands each Detour object to the free function that matches its type when its owning pointer lets
 * go, and tallies what a mesh holds.
 */
#include "engine/nav/DetourHandles.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace engine {

void DetourDeleter::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

void DetourDeleter::operator()(dtNavMeshQuery* query) const {
    dtFreeNavMeshQuery(query);
}

void DetourDeleter::operator()(dtCrowd* crowd) const {
    dtFreeCrowd(crowd);
}

NavMeshCounts CountNavMesh(const dtNavMesh& mesh) {
    NavMeshCounts counts;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // getMaxTiles() counts slots, filled or not; an empty slot has no header to read polyCount
        // from.
        if (!tile || !tile->header) continue;
        ++counts.tiles;
        counts.polygons += tile->header->polyCount;
    }
    return counts;
}

}  // namespace engine
