/*
 * Checks navigation settings when a NavigationSystem is constructed, and picks the folder for
 * cached meshes. The folder is looked up during a scene load, when caching is on and no shipped
 * mesh was used.
 */
#include "engine/nav/NavSettings.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// The value serves only the message, so integer fields arrive as floats and print with six
// decimals: maxAgents 0 ends in "is 0.000000".
void Require(bool ok, const char* field, const char* limit, float value) {
    if (ok) return;
    throw std::invalid_argument(std::string("NavSettings.") + field + " must be " + limit +
                                ", is " + std::to_string(value));
}

}  // namespace

// Each condition states what is allowed, so a NaN, which fails every ordered comparison, throws as
// well.
void ValidateNavSettings(const NavSettings& s) {
    const NavMeshBuildSettings& m = s.mesh;
    Require(m.agentRadius >= 0, "mesh.agentRadius", ">= 0", m.agentRadius);
    Require(m.agentHeight > 0, "mesh.agentHeight", "> 0", m.agentHeight);
    Require(m.agentMaxClimb >= 0, "mesh.agentMaxClimb", ">= 0", m.agentMaxClimb);
    Require(m.agentMaxSlope >= 0 && m.agentMaxSlope < 90, "mesh.agentMaxSlope", "in [0, 90)",
            m.agentMaxSlope);
    Require(m.cellSize > 0, "mesh.cellSize", "> 0", m.cellSize);
    Require(m.cellHeight > 0, "mesh.cellHeight", "> 0", m.cellHeight);
    Require(m.tileSize >= 16 && m.tileSize <= 1024, "mesh.tileSize", "in [16, 1024]",
            static_cast<float>(m.tileSize));
    Require(s.maxAgents >= 1 && s.maxAgents <= 4096, "maxAgents", "in [1, 4096]",
            static_cast<float>(s.maxAgents));
    Require(s.maxNewSearchesPerFrame >= 1 && s.maxNewSearchesPerFrame <= 1024,
            "maxNewSearchesPerFrame", "in [1, 1024]", static_cast<float>(s.maxNewSearchesPerFrame));
    Require(s.maxAgentRadius > 0, "maxAgentRadius", "> 0", s.maxAgentRadius);
    for (int i = 0; i < 3; ++i) {
        Require(s.placementExtents[i] > 0, "placementExtents", "> 0 on every axis",
                s.placementExtents[i]);
        Require(s.destinationExtents[i] > 0, "destinationExtents", "> 0 on every axis",
                s.destinationExtents[i]);
    }
}

std::filesystem::path ResolveNavCacheDir(const NavSettings& settings) {
    // An explicit folder is used exactly as given, with neither programFolder nor "navmesh"
    // appended.
    if (!settings.cacheDir.empty()) return settings.cacheDir;
    if (settings.programFolder.empty()) return {};
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // A relative path would depend on the working directory, so it is passed over and HOME is
    // tried.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / settings.programFolder / "navmesh";
    }
    const char* home = std::getenv("HOME");
    if (home && *home) {
        return std::filesystem::path(home) / ".cache" / settings.programFolder / "navmesh";
    }
    // LoadOrBuild takes an empty path as no cache: it neither reads nor saves a mesh there.
    return {};
}

}  // namespace engine
