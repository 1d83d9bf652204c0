/*
 * Turns local boxes into eight world-space corners each and reduces a whole build request to one
 * 64-bit key. Values enter the hash in a fixed order, so reordering boxes or fields changes the
 * key just as new geometry does, and the cache then looks for a different file.
 */
#include "engine/nav/NavMeshInput.h"

#include "engine/nav/Fnv1a.h"

namespace engine {

namespace {

// Bumped whenever the way inputs turn into a mesh changes, so old cache files stop matching.
constexpr std::uint32_t kBuildRevision = 2;

void AddBoxes(Fnv1a& h, const std::vector<NavBox>& boxes) {
    // The count marks where a list ends. Without it, moving the last surface to the front of the
    // obstacles would leave the key unchanged.
    h.Value(static_cast<std::uint64_t>(boxes.size()));
    for (const NavBox& box : boxes) {
        for (const Vec3& c : box.corners) {
            h.Value(c.x);
            h.Value(c.y);
            h.Value(c.z);
        }
    }
}

}  // namespace

NavBox NavBox::FromLocal(const Mat4& localToWorld, const Vec3& center, const Vec3& size) {
    NavBox box;
    const Vec3 half = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // For i = 5, binary 101, x and z take the high side and y the low one.
        Vec3 local = center + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                   (i & 4) ? half.z : -half.z);
        box.corners[static_cast<std::size_t>(i)] = Vec3(localToWorld * Vec4(local, 1.0f));
    }
    return box;
}

Vec3 NavBox::min() const {
    Vec3 m = corners[0];
    for (const Vec3& c : corners)
        m = glm::min(m, c);
    return m;
}

Vec3 NavBox::max() const {
    Vec3 m = corners[0];
    for (const Vec3& c : corners)
        m = glm::max(m, c);
    return m;
}

std::uint64_t HashNavMeshInput(const NavMeshInput& input, const NavMeshBuildSettings& settings) {
    Fnv1a h;
    h.Value(kBuildRevision);
    h.Value(settings.agentRadius);
    h.Value(settings.agentHeight);
    h.Value(settings.agentMaxClimb);
    h.Value(settings.agentMaxSlope);
    h.Value(settings.cellSize);
    h.Value(settings.cellHeight);
    h.Value(settings.tileSize);
    AddBoxes(h, input.surfaces);
    AddBoxes(h, input.obstacles);
    return h.hash();
}

}  // namespace engine
