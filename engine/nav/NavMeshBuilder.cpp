// Index: Recast plumbing (log context, deleters) and the input geometry (box triangles,
// TriangleSoup, footprints) at the top; CheckReach, the settings' sanity check; TileBuilder,
// one tile through Recast's stages into Detour data; BuildNavMesh, the entry point, at the end.
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/mesh/Primitives.h"

namespace engine {

namespace {

constexpr float kMaxEdgeLength = 12.0f;          // metres: longer polygon edges are split
constexpr float kMaxSimplificationError = 1.3f;  // cells: how far outlines may stray from voxels
constexpr int kMinRegionSide = 8;                // cells: smaller islands are dropped
constexpr int kMergeRegionSide = 20;             // cells: smaller regions join a neighbour
constexpr int kVertsPerPoly = 6;
constexpr float kDetailSampleDist = 6.0f;      // cells between height samples
constexpr float kDetailSampleMaxError = 1.0f;  // cell heights the surface detail may be off
constexpr unsigned short kWalkableFlag = 1;
// A 32-bit polygon reference keeps 10 bits for the salt; tile and polygon index share the rest.
constexpr int kRefIndexBits = 22;
constexpr int kMaxTileBits = 14;

// Recast's complaints go to the engine log; its progress chatter does not.
class LogContext : public rcContext {
public:
    explicit LogContext(Log& log) : rcContext(true), log_(log) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        log_.Warning("navmesh build: " + std::string(msg, static_cast<std::size_t>(len)));
    }

private:
    Log& log_;
};

struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
    void operator()(unsigned char* p) const { dtFree(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// The mesh library's box as triangles over the corners of a NavBox, three corner indices each.
std::vector<int> BoxTriangles() {
    const MeshData box = MakePrimitive(PrimitiveMesh::Box);
    std::vector<int> corners;
    corners.reserve(box.indices.size());
    for (std::uint32_t index : box.indices) {
        const Vec3& p = box.vertices[index].position;
        corners.push_back((p.x > 0 ? 1 : 0) | (p.y > 0 ? 2 : 0) | (p.z > 0 ? 4 : 0));
    }
    return corners;
}

struct TriangleSoup {
    explicit TriangleSoup(const std::vector<int>& boxTriangles) : boxTriangles_(boxTriangles) {}

    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;

    // All faces go in, so the box is solid; only triangles whose outward normal is within the
    // walkable slope of straight up are walkable, and only when the box is ground.
    void AddBox(const NavBox& box, bool ground, float minNormalY) {
        const int base = static_cast<int>(verts.size() / 3);
        Vec3 centre(0);
        for (const Vec3& c : box.corners) {
            verts.insert(verts.end(), {c.x, c.y, c.z});
            centre += c / 8.0f;
        }
        for (std::size_t i = 0; i + 2 < boxTriangles_.size(); i += 3) {
            const int ia = boxTriangles_[i], ib = boxTriangles_[i + 1], ic = boxTriangles_[i + 2];
            const Vec3& a = box.corners[static_cast<std::size_t>(ia)];
            const Vec3& b = box.corners[static_cast<std::size_t>(ib)];
            const Vec3& c = box.corners[static_cast<std::size_t>(ic)];
            Vec3 normal = glm::cross(b - a, c - a);
            // Every point of a face lies on the far side of the face's plane from the centre.
            if (glm::dot(normal, (a + b + c) / 3.0f - centre) < 0) normal = -normal;
            const float length = glm::length(normal);
            const bool walkable = ground && length > 0 && normal.y / length >= minNormalY;
            tris.insert(tris.end(), {base + ia, base + ib, base + ic});
            areas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
        }
    }
    int vertexCount() const { return static_cast<int>(verts.size() / 3); }
    int triangleCount() const { return static_cast<int>(areas.size()); }

private:
    const std::vector<int>& boxTriangles_;
};

// The box's outline seen from above, as Recast's convex polygon (x, y, z per vertex).
std::vector<float> Footprint(const NavBox& box) {
    std::vector<Vec2> points;
    for (const Vec3& c : box.corners)
        points.emplace_back(c.x, c.z);
    std::sort(points.begin(), points.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto turn = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Monotone chain: lower hull, then upper hull.
    std::vector<Vec2> hull(points.size() * 2);
    std::size_t k = 0;
    for (const Vec2& p : points) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    std::vector<float> verts;
    for (const Vec2& p : hull)
        verts.insert(verts.end(), {p.x, 0.0f, p.y});
    return verts;
}

bool OverlapsXZ(const NavBox& box, const float* bmin, const float* bmax) {
    const Vec3 lo = box.min();
    const Vec3 hi = box.max();
    return lo.x <= bmax[0] && hi.x >= bmin[0] && lo.z <= bmax[2] && hi.z >= bmin[2];
}

// Recast turns coordinates into cell numbers with plain int casts; a side of this many cells
// keeps every such number, borders and rounding included, far inside an int.
constexpr double kMaxCells = 1 << 24;

std::string Describe(const Vec3& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
           ")";
}

// Every corner finite, and the whole input within kMaxCells cells on each axis: past that Recast's
// cell arithmetic overflows. A far-out or hugely scaled object is the usual cause.
std::string CheckReach(const NavMeshInput& input, const NavMeshBuildSettings& settings) {
    Vec3 lo(std::numeric_limits<float>::max());
    Vec3 hi(std::numeric_limits<float>::lowest());
    for (const auto* boxes : {&input.surfaces, &input.obstacles}) {
        const char* what = boxes == &input.surfaces ? "walkable surface" : "obstacle";
        for (std::size_t i = 0; i < boxes->size(); ++i) {
            for (const Vec3& c : (*boxes)[i].corners) {
                if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
                    return std::string(what) + " " + std::to_string(i) + " has a corner at " +
                           Describe(c) + ", not a finite point";
                }
                lo = glm::min(lo, c);
                hi = glm::max(hi, c);
            }
        }
    }
    const double spanX = static_cast<double>(hi.x) - lo.x;
    const double spanY = static_cast<double>(hi.y) - lo.y + settings.agentHeight;
    const double spanZ = static_cast<double>(hi.z) - lo.z;
    const double cells = std::max(spanX, spanZ) / settings.cellSize;
    const double layers = spanY / settings.cellHeight;
    if (cells > kMaxCells || layers > kMaxCells) {
        return "the geometry spans " + Describe(lo) + " to " + Describe(hi) + ", more than " +
               std::to_string(static_cast<long long>(kMaxCells)) +
               " cells on an axis: an object lies far out or is scaled up too far";
    }
    return {};
}

struct TileBlob {
    RecastPtr<unsigned char> data;
    int size = 0;
};

class TileBuilder {
public:
    TileBuilder(const NavMeshInput& input, const NavMeshBuildSettings& settings, Log& log,
                const Vec3& worldMin, const Vec3& worldMax)
        : input_(input),
          context_(log),
          minNormalY_(std::cos(glm::radians(settings.agentMaxSlope))) {
        std::memset(&config_, 0, sizeof config_);
        config_.cs = settings.cellSize;
        config_.ch = settings.cellHeight;
        config_.walkableSlopeAngle = settings.agentMaxSlope;
        config_.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / config_.ch));
        config_.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / config_.ch));
        config_.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / config_.cs));
        config_.maxEdgeLen = static_cast<int>(kMaxEdgeLength / config_.cs);
        config_.maxSimplificationError = kMaxSimplificationError;
        config_.minRegionArea = kMinRegionSide * kMinRegionSide;
        config_.mergeRegionArea = kMergeRegionSide * kMergeRegionSide;
        config_.maxVertsPerPoly = kVertsPerPoly;
        config_.tileSize = settings.tileSize;
        // Tiles see this far past their edges, so that erosion and outlines agree at the seams.
        config_.borderSize = config_.walkableRadius + 3;
        config_.width = config_.tileSize + config_.borderSize * 2;
        config_.height = config_.tileSize + config_.borderSize * 2;
        config_.detailSampleDist = config_.cs * kDetailSampleDist;
        config_.detailSampleMaxError = config_.ch * kDetailSampleMaxError;
        rcVcopy(config_.bmin, &worldMin.x);
        rcVcopy(config_.bmax, &worldMax.x);
        agentHeight_ = settings.agentHeight;
        agentRadius_ = settings.agentRadius;
        agentClimb_ = settings.agentMaxClimb;
    }

    // The tile's Detour data; empty when nothing in it is walkable. Fails with `error` set.
    TileBlob Build(int tx, int ty, int maxPolys, std::string& error) {
        rcConfig cfg = config_;
        const float tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
        const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
        cfg.bmin[0] = config_.bmin[0] + static_cast<float>(tx) * tileWidth - border;
        cfg.bmin[2] = config_.bmin[2] + static_cast<float>(ty) * tileWidth - border;
        cfg.bmax[0] = config_.bmin[0] + static_cast<float>(tx + 1) * tileWidth + border;
        cfg.bmax[2] = config_.bmin[2] + static_cast<float>(ty + 1) * tileWidth + border;

        TriangleSoup ground(boxTriangles_);
        for (const NavBox& box : input_.surfaces) {
            if (OverlapsXZ(box, cfg.bmin, cfg.bmax)) ground.AddBox(box, true, minNormalY_);
        }
        if (ground.triangleCount() == 0) return {};
        TriangleSoup solids(boxTriangles_);
        std::vector<const NavBox*> obstacles;
        for (const NavBox& box : input_.obstacles) {
            if (!OverlapsXZ(box, cfg.bmin, cfg.bmax)) continue;
            solids.AddBox(box, false, minNormalY_);
            obstacles.push_back(&box);
        }

        RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&context_, *solid, cfg.width, cfg.height, cfg.bmin,
                                           cfg.bmax, cfg.cs, cfg.ch)) {
            return Fail(error, "out of memory for the height field");
        }
        // Ground first: where an obstacle's span merges with it, the obstacle's top wins.
        if (!rcRasterizeTriangles(&context_, ground.verts.data(), ground.vertexCount(),
                                  ground.tris.data(), ground.areas.data(), ground.triangleCount(),
                                  *solid, cfg.walkableClimb) ||
            (solids.triangleCount() > 0 &&
             !rcRasterizeTriangles(&context_, solids.verts.data(), solids.vertexCount(),
                                   solids.tris.data(), solids.areas.data(), solids.triangleCount(),
                                   *solid, cfg.walkableClimb))) {
            return Fail(error, "could not rasterise the geometry");
        }
        rcFilterLowHangingWalkableObstacles(&context_, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&context_, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&context_, cfg.walkableHeight, *solid);

        RecastPtr<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
        if (!compact || !rcBuildCompactHeightfield(&context_, cfg.walkableHeight, cfg.walkableClimb,
                                                   *solid, *compact)) {
            return Fail(error, "could not build the compact height field");
        }
        solid.reset();
        // Cut before eroding, so that the agent radius is kept clear around every obstacle, even
        // one low enough to step onto.
        for (const NavBox* box : obstacles) {
            std::vector<float> outline = Footprint(*box);
            const float margin = cfg.ch * 2;
            rcMarkConvexPolyArea(&context_, outline.data(), static_cast<int>(outline.size() / 3),
                                 box->min().y - margin, box->max().y + margin, RC_NULL_AREA,
                                 *compact);
        }
        if (!rcErodeWalkableArea(&context_, cfg.walkableRadius, *compact) ||
            !rcBuildDistanceField(&context_, *compact) ||
            !rcBuildRegions(&context_, *compact, cfg.borderSize, cfg.minRegionArea,
                            cfg.mergeRegionArea)) {
            return Fail(error, "could not split the walkable area into regions");
        }
        RecastPtr<rcContourSet> contours(rcAllocContourSet());
        if (!contours || !rcBuildContours(&context_, *compact, cfg.maxSimplificationError,
                                          cfg.maxEdgeLen, *contours)) {
            return Fail(error, "could not trace the region outlines");
        }
        if (contours->nconts == 0) return {};
        RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
        if (!polys || !rcBuildPolyMesh(&context_, *contours, cfg.maxVertsPerPoly, *polys)) {
            return Fail(error, "could not build polygons");
        }
        RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
        if (!detail || !rcBuildPolyMeshDetail(&context_, *polys, *compact, cfg.detailSampleDist,
                                              cfg.detailSampleMaxError, *detail)) {
            return Fail(error, "could not build the surface detail");
        }
        if (polys->npolys == 0) return {};
        if (polys->npolys > maxPolys || polys->nverts >= 0xffff) {
            return Fail(error, "tile " + std::to_string(tx) + "," + std::to_string(ty) + " has " +
                                   std::to_string(polys->npolys) +
                                   " polygons, too many: lower tileSize");
        }
        for (int i = 0; i < polys->npolys; ++i) {
            polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
        }

        // Recast keeps a flat top one voxel thick, so polygons lie up to a cell height above the
        // ground, and it lifts the detail samples by one cell height more. Lower both, so that
        // the mesh is on the geometry to within half a cell height.
        for (int i = 0; i < detail->nverts; ++i)
            detail->verts[i * 3 + 1] -= 1.5f * cfg.ch;

        dtNavMeshCreateParams params;
        std::memset(&params, 0, sizeof params);
        params.verts = polys->verts;
        params.vertCount = polys->nverts;
        params.polys = polys->polys;
        params.polyAreas = polys->areas;
        params.polyFlags = polys->flags;
        params.polyCount = polys->npolys;
        params.nvp = polys->nvp;
        params.detailMeshes = detail->meshes;
        params.detailVerts = detail->verts;
        params.detailVertsCount = detail->nverts;
        params.detailTris = detail->tris;
        params.detailTriCount = detail->ntris;
        params.walkableHeight = agentHeight_;
        params.walkableRadius = agentRadius_;
        params.walkableClimb = agentClimb_;
        params.tileX = tx;
        params.tileY = ty;
        params.tileLayer = 0;
        rcVcopy(params.bmin, polys->bmin);
        rcVcopy(params.bmax, polys->bmax);
        params.bmin[1] -= 0.5f * cfg.ch;
        params.bmax[1] -= 0.5f * cfg.ch;
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size)) {
            return Fail(error,
                        "could not pack tile " + std::to_string(tx) + "," + std::to_string(ty));
        }
        return TileBlob{RecastPtr<unsigned char>(data), size};
    }

private:
    static TileBlob Fail(std::string& error, std::string why) {
        error = std::move(why);
        return {};
    }

    const NavMeshInput& input_;
    const std::vector<int> boxTriangles_ = BoxTriangles();
    LogContext context_;
    float minNormalY_;
    rcConfig config_;
    float agentHeight_ = 0;
    float agentRadius_ = 0;
    float agentClimb_ = 0;
};

}  // namespace

NavMeshBuildResult BuildNavMesh(const NavMeshInput& input, const NavMeshBuildSettings& settings,
                                Log& log) {
    NavMeshBuildResult result;
    if (input.surfaces.empty()) {
        result.error = "no walkable surfaces";
        return result;
    }
    if (std::string error = CheckReach(input, settings); !error.empty()) {
        result.error = error;
        return result;
    }
    Vec3 lo = input.surfaces.front().min();
    Vec3 hi = input.surfaces.front().max();
    for (const NavBox& box : input.surfaces) {
        lo = glm::min(lo, box.min());
        hi = glm::max(hi, box.max());
    }
    // Room above the highest surface or obstacle, so that no solid is clipped to the field's top.
    for (const NavBox& box : input.obstacles)
        hi.y = std::max(hi.y, box.max().y);
    hi.y += settings.agentHeight;

    // CheckReach keeps the grid within kMaxCells a side, so these fit an int; their product
    // does not have to.
    const int gridW = static_cast<int>(std::ceil((hi.x - lo.x) / settings.cellSize));
    const int gridH = static_cast<int>(std::ceil((hi.z - lo.z) / settings.cellSize));
    const int tilesX = (gridW + settings.tileSize - 1) / settings.tileSize;
    const int tilesZ = (gridH + settings.tileSize - 1) / settings.tileSize;
    const std::int64_t tileCount = std::max<std::int64_t>(1, std::int64_t{tilesX} * tilesZ);
    if (tileCount > (std::int64_t{1} << kMaxTileBits)) {
        result.error = "the walkable area needs " + std::to_string(tileCount) +
                       " tiles, more than " + std::to_string(1 << kMaxTileBits) +
                       ": raise tileSize or cellSize";
        return result;
    }
    const int tileBits =
        static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(tileCount))));
    const int polyBits = kRefIndexBits - tileBits;

    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    rcVcopy(params.orig, &lo.x);
    params.tileWidth = static_cast<float>(settings.tileSize) * settings.cellSize;
    params.tileHeight = params.tileWidth;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        result.error = "could not set up a mesh of " + std::to_string(params.maxTiles) + " tiles";
        return result;
    }

    TileBuilder builder(input, settings, log, lo, hi);
    int tiles = 0;
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            std::string error;
            TileBlob blob = builder.Build(tx, tz, params.maxPolys, error);
            if (!error.empty()) {
                result.error = error;
                return result;
            }
            if (!blob.data) continue;
            if (dtStatusFailed(
                    mesh->addTile(blob.data.get(), blob.size, DT_TILE_FREE_DATA, 0, nullptr))) {
                result.error = "could not add tile " + std::to_string(tx) + "," +
                               std::to_string(tz) + " to the mesh";
                return result;
            }
            blob.data.release();  // the mesh frees it now
            ++tiles;
        }
    }
    if (tiles == 0) {
        result.error = "nothing is walkable";
        return result;
    }
    result.mesh = std::move(mesh);
    return result;
}

}  // namespace engine
