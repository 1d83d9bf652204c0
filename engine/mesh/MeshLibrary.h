#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/mesh/MeshData.h"

namespace engine {

// The world's meshes by name: the primitive shapes ("box", "sphere", "cylinder", "capsule",
// "plane") and the meshes code registers, which props, robots and vehicles register once for
// the renderer, the mesh colliders and the navigation input to read. A world part; readers
// that keep a derived form of a mesh (physics builds triangle trees) look at the registrations
// made since they last looked.
class MeshLibrary {
public:
    explicit MeshLibrary(Log& log);

    // Makes `mesh` available under `name`, replacing one of that name (a primitive too). Bad
    // data (no name, no triangles, indices not three per triangle or outside the vertices, a
    // position that is not finite) is logged and refused.
    bool RegisterMesh(const std::string& name, MeshData mesh);
    // Null when there is no mesh of that name.
    std::shared_ptr<const MeshData> Find(std::string_view name) const;

    // Every name registered, in order, once per registration; readers keep the count they saw.
    const std::vector<std::string>& registrations() const { return registrations_; }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    Log& log_;
    std::unordered_map<std::string, std::shared_ptr<const MeshData>, NameHash, std::equal_to<>>
        meshes_;
    std::vector<std::string> registrations_;
};

class World;

// The world's library, added to it on first use.
MeshLibrary& MeshLibraryOf(World& world);

// Why `mesh` cannot be used; empty when it can.
std::string CheckMesh(const MeshData& mesh);

}  // namespace engine
