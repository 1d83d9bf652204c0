/*
 * Keeps a world's meshes as shared, read-only data under their names. The constructor fills in the
 * primitives, RegisterMesh adds or replaces meshes that pass CheckMesh, and Find hands out shared
 * ownership. MeshLibraryOf ties one library to a world.
 */
#include "engine/mesh/MeshLibrary.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/data/Codec.h"
#include "engine/mesh/Primitives.h"

namespace engine {

std::string CheckMesh(const MeshData& mesh) {
    if (mesh.vertices.empty() || mesh.indices.empty()) return "no triangles";
    if (mesh.indices.size() % 3 != 0)
        return std::to_string(mesh.indices.size()) + " indices, not three per triangle";
    for (std::uint32_t index : mesh.indices) {
        if (index >= mesh.vertices.size()) {
            return "index " + std::to_string(index) + " outside the " +
                   std::to_string(mesh.vertices.size()) + " vertices";
        }
    }
    for (const Vertex& v : mesh.vertices) {
        const Vec3& p = v.position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "a vertex is not a finite number";
    }
    return {};
}

// Overwrites any normals there were. Every index must be inside the vertices, since nothing is
// checked here.
void ComputeNormals(MeshData& mesh) {
    for (Vertex& v : mesh.vertices)
        v.normal = Vec3(0);
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vertex& a = mesh.vertices[mesh.indices[i]];
        Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        // Counter-clockwise from outside in our left-handed axes: the plain cross product
        // points inwards.
        const Vec3 face = -glm::cross(b.position - a.position, c.position - a.position);
        // The cross product's length is twice the triangle's area, so plain sums give the
        // weighting: edges (1, 0, 0) and (0, 0, 1) add (0, 1, 0) for an area of 0.5.
        a.normal += face;
        b.normal += face;
        c.normal += face;
    }
    for (Vertex& v : mesh.vertices) {
        const float length = glm::length(v.normal);
        // A vertex no triangle uses, or whose faces cancel out, gets an upward normal instead of a
        // division by zero.
        v.normal = length > 0 ? v.normal / length : Vec3(0, 1, 0);
    }
}

MeshLibrary::MeshLibrary(Log& log) : log_(log) {
    for (int i = 0; i < kPrimitiveMeshCount; ++i) {
        // Stored directly, so primitives do not show up in registrations().
        meshes_[EnumNames<PrimitiveMesh>::names[i]] =
            std::make_shared<const MeshData>(MakePrimitive(static_cast<PrimitiveMesh>(i)));
    }
}

bool MeshLibrary::RegisterMesh(const std::string& name, MeshData mesh) {
    const std::string problem = name.empty() ? "a mesh needs a name" : CheckMesh(mesh);
    if (!problem.empty()) {
        log_.Error("RegisterMesh \"" + name + "\": " + problem + "; not registered");
        return false;
    }
    // Replacing swaps the pointer; holders of the old mesh keep it alive unchanged.
    meshes_[name] = std::make_shared<const MeshData>(std::move(mesh));
    // Added for a replacement too, so a reader comparing counts sees that name again.
    registrations_.push_back(name);
    return true;
}

MeshLibrary& MeshLibraryOf(World& world) {
    if (MeshLibrary* library = world.Find<MeshLibrary>()) return *library;
    return world.Add(std::make_unique<MeshLibrary>(world.log()));
}

std::shared_ptr<const MeshData> MeshLibrary::Find(std::string_view name) const {
    auto it = meshes_.find(name);
    return it == meshes_.end() ? nullptr : it->second;
}

}  // namespace engine
