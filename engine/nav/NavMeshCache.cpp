/*
 * Writes a built Detour mesh to one binary file and turns such a file back into a live mesh. Save
 * packs the mesh parameters and tile data into a payload, puts a header with key, size and
 * checksum in front, and moves the finished file into place. Load walks the same layout in the
 * same order and stops at the first mismatch, returning a reason in place of a mesh. The two must
 * change together, with kFormatVersion raised whenever the layout does.
 */
#include "engine/nav/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/core/Files.h"
#include "engine/nav/Fnv1a.h"

namespace engine {

namespace {

// File layout, native byte order (the cache never leaves the machine that wrote it):
//   magic[8] version:u32 key:u64 payloadSize:u64 payloadChecksum:u64
//   payload: orig:f32[3] tileWidth:f32 tileHeight:f32 maxTiles:i32 maxPolys:i32 tileCount:u32
//            then per tile: size:u32 data[size] (Detour's tile data)
constexpr char kMagic[8] = {'M', 'T', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint32_t kFormatVersion = 1;
// 8 + 4 + 8 + 8 + 8 = 36 bytes. The fields are written one by one, so no struct padding enters the
// file.
constexpr std::size_t kHeaderSize = sizeof kMagic + 4 + 8 + 8 + 8;

class Writer {
public:
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// Reads fixed-size values off a byte range; every read is bounds-checked.
class Reader {
public:
    // Keeps a pointer to the caller's bytes without owning them, so the buffer has to outlive the
    // reader.
    Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    template <class T>
    bool Value(T& v) {
        return Bytes(&v, sizeof v);
    }
    bool Bytes(void* out, std::size_t size) {
        // at_ never exceeds size_, so the subtraction cannot wrap, whereas at_ + size could for a
        // huge size. With 36 bytes and at_ at 12, a read of 25 fails against the 24 left, and
        // neither at_ nor the output changes.
        if (size > size_ - at_) return false;
        std::memcpy(out, data_ + at_, size);
        at_ += size;
        return true;
    }
    // Hands out a view into the buffer instead of a copy, or null when fewer than size bytes are
    // left.
    const unsigned char* Take(std::size_t size) {
        if (size > size_ - at_) return nullptr;
        const unsigned char* p = data_ + at_;
        at_ += size;
        return p;
    }
    bool done() const { return at_ == size_; }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::uint64_t Checksum(const unsigned char* data, std::size_t size) {
    Fnv1a h;
    h.Bytes(data, size);
    return h.hash();
}

// The size Detour lays a tile out in from its header's counts; the file must agree, or Detour
// would read past the data.
bool SizeMatchesHeader(const unsigned char* data, std::uint32_t size) {
    // Copied out because a tile can start at any offset in the file buffer, where reading it in
    // place as a dtMeshHeader could be misaligned. The caller must already know that size covers a
    // whole header.
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    // A negative count would turn into a huge unsigned number in the sum below.
    if (h.vertCount < 0 || h.polyCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 ||
        h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 ||
        h.offMeshConCount < 0) {
        return false;
    }
    // Each part is padded to four bytes, as dtAlign4 does.
    auto part = [](std::size_t each, int count) {
        // Adding 3 and clearing the two low bits rounds up to a multiple of four: 10 becomes 12,
        // and 12 stays 12.
        return (each * static_cast<std::uint64_t>(count) + 3) & ~std::uint64_t{3};
    };
    const std::uint64_t expected =
        part(sizeof(dtMeshHeader), 1) + part(sizeof(float) * 3, h.vertCount) +
        part(sizeof(dtPoly), h.polyCount) + part(sizeof(dtLink), h.maxLinkCount) +
        part(sizeof(dtPolyDetail), h.detailMeshCount) + part(sizeof(float) * 3, h.detailVertCount) +
        part(4, h.detailTriCount) + part(sizeof(dtBVNode), h.bvNodeCount) +
        part(sizeof(dtOffMeshConnection), h.offMeshConCount);
    return expected == size;
}

bool PowerOfTwo(int v) {
    // v & (v - 1) clears the lowest set bit, which leaves zero only if it was the only one: 64 &
    // 63 is 0, but 48 & 47 is 32.
    return v > 0 && (v & (v - 1)) == 0;
}

}  // namespace

std::filesystem::path NavMeshCache::FileFor(std::uint64_t key) const {
    std::ostringstream name;
    // Padding to 16 digits gives names of equal length: key 0x2a becomes 000000000000002a.navmesh.
    name << std::hex << std::setw(16) << std::setfill('0') << key << ".navmesh";
    return dir_ / name.str();
}

NavMeshCache::Loaded NavMeshCache::Load(std::uint64_t key) const {
    Loaded loaded;
    const std::filesystem::path file = FileFor(key);
    std::error_code ec;
    // A missing file, or one whose status cannot be read, returns with both fields empty, so the
    // caller builds the mesh without a warning.
    if (!std::filesystem::exists(file, ec)) return loaded;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        loaded.problem = "it cannot be opened";
        return loaded;
    }
    const std::vector<std::uint8_t> bytes = ReadAll(in);
    if (in.bad()) {
        loaded.problem = "it cannot be read";
        return loaded;
    }

    Reader header(bytes.data(), bytes.size());
    char magic[sizeof kMagic];
    std::uint32_t version = 0;
    std::uint64_t storedKey = 0;
    std::uint64_t payloadSize = 0;
    std::uint64_t checksum = 0;
    if (!header.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
        loaded.problem = "it is not a navmesh cache file";
        return loaded;
    }
    if (!header.Value(version) || version != kFormatVersion) {
        loaded.problem = "it has format " + std::to_string(version) + ", expected " +
                         std::to_string(kFormatVersion);
        return loaded;
    }
    // The order matters. Once the three reads succeed the file holds at least kHeaderSize bytes,
    // so the subtraction cannot wrap, and the size test keeps the checksum from running past the
    // buffer. The stored key catches a file that sits under another key's name.
    if (!header.Value(storedKey) || !header.Value(payloadSize) || !header.Value(checksum) ||
        storedKey != key || payloadSize != bytes.size() - kHeaderSize ||
        Checksum(bytes.data() + kHeaderSize, payloadSize) != checksum) {
        loaded.problem = "it is damaged (size or checksum mismatch)";
        return loaded;
    }

    Reader payload(bytes.data() + kHeaderSize, payloadSize);
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    std::uint32_t tileCount = 0;
    // PowerOfTwo has ruled out zero and negative values by the time maxTiles is cast for the last
    // test.
    if (!payload.Value(params.orig) || !payload.Value(params.tileWidth) ||
        !payload.Value(params.tileHeight) || !payload.Value(params.maxTiles) ||
        !payload.Value(params.maxPolys) || !payload.Value(tileCount) ||
        !PowerOfTwo(params.maxTiles) || !PowerOfTwo(params.maxPolys) ||
        tileCount > static_cast<std::uint32_t>(params.maxTiles)) {
        loaded.problem = "its mesh parameters are invalid";
        return loaded;
    }
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        loaded.problem = "its mesh parameters are invalid";
        return loaded;
    }
    for (std::uint32_t i = 0; i < tileCount; ++i) {
        std::uint32_t size = 0;
        const unsigned char* source = nullptr;
        if (!payload.Value(size) || size < sizeof(dtMeshHeader) || !(source = payload.Take(size))) {
            loaded.problem = "tile " + std::to_string(i) + " is cut short";
            return loaded;
        }
        if (!SizeMatchesHeader(source, size)) {
            loaded.problem = "tile " + std::to_string(i) + " does not match its own header";
            return loaded;
        }
        // Detour goes on using this memory after the call and, because of DT_TILE_FREE_DATA,
        // releases it together with the tile. It therefore has to come from dtAlloc and cannot
        // point into the local file buffer.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) {
            loaded.problem = "out of memory";
            return loaded;
        }
        std::memcpy(data, source, size);
        if (dtStatusFailed(
                mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            // Ownership passes only when addTile succeeds, so a refused tile is still ours to
            // free.
            dtFree(data);
            loaded.problem = "tile " + std::to_string(i) + " is not a valid Detour tile";
            return loaded;
        }
    }
    if (!payload.done()) {
        loaded.problem = "it has bytes past its last tile";
        return loaded;
    }
    // Handed over only after the last check, so no early return gives out a partly filled mesh.
    loaded.mesh = std::move(mesh);
    return loaded;
}

std::string NavMeshCache::Save(std::uint64_t key, const dtNavMesh& mesh) const {
    Writer payload;
    const dtNavMeshParams& params = *mesh.getParams();
    payload.Value(params.orig);
    payload.Value(params.tileWidth);
    payload.Value(params.tileHeight);
    payload.Value(params.maxTiles);
    payload.Value(params.maxPolys);
    // The count stands before the tiles in the file, so it takes a pass of its own. Both loops
    // must skip the same empty slots, or Load would run short of data or find bytes left over.
    std::uint32_t tileCount = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header && tile->dataSize > 0) ++tileCount;
    }
    payload.Value(tileCount);
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header || tile->dataSize <= 0) continue;
        payload.Value(static_cast<std::uint32_t>(tile->dataSize));
        payload.Bytes(tile->data, static_cast<std::size_t>(tile->dataSize));
    }

    // The header needs the payload's size and checksum, so it is written once the payload is
    // complete.
    Writer file;
    file.Bytes(kMagic, sizeof kMagic);
    file.Value(kFormatVersion);
    file.Value(key);
    file.Value(static_cast<std::uint64_t>(payload.bytes().size()));
    file.Value(Checksum(payload.bytes().data(), payload.bytes().size()));
    file.Bytes(payload.bytes().data(), payload.bytes().size());

    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) return "cannot create " + dir_.string() + ": " + ec.message();
    const std::filesystem::path target = FileFor(key);
    std::filesystem::path temp = target;
    // The process id keeps two processes that save the same key out of each other's temporary
    // file. Being in the target's folder, the file can be renamed without crossing file systems.
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes().data()),
                  static_cast<std::streamsize>(file.bytes().size()));
        // Closed before the test so that a failure to flush the last buffered bytes is noticed
        // too. A stream that never opened fails the same test.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return "cannot write " + temp.string();
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        // A separate code, so that the clean-up does not overwrite the rename error reported
        // below.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return "cannot rename " + temp.string() + " to " + target.string() + ": " + ec.message();
    }
    return {};
}

}  // namespace engine
