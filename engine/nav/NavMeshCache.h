#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/nav/DetourHandles.h"

namespace engine {

// Built meshes on disk, one file per content key. A file is written whole under a temporary
// name and then renamed, so a reader sees either the old file or the new one; it carries a
// checksum, so a damaged file is noticed before Detour reads it.
class NavMeshCache {
public:
    explicit NavMeshCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path FileFor(std::uint64_t key) const;

    struct Loaded {
        NavMeshPtr mesh;      // null when there is no usable file
        std::string problem;  // why an existing file was not usable; empty when absent or read
    };
    Loaded Load(std::uint64_t key) const;
    // Empty on success, else what went wrong.
    std::string Save(std::uint64_t key, const dtNavMesh& mesh) const;

private:
    std::filesystem::path dir_;
};

}  // namespace engine
