/*
 * Reads a stream to its end in 64 KiB steps, then trims the buffer to the bytes actually received.
 */
#include "engine/core/Files.h"

namespace engine {

std::vector<std::uint8_t> ReadAll(std::istream& in) {
    constexpr std::size_t kChunk = 1 << 16;
    std::vector<std::uint8_t> bytes;
    std::size_t size = 0;
    while (in) {
        bytes.resize(size + kChunk);
        in.read(reinterpret_cast<char*>(bytes.data() + size), kChunk);
        size += static_cast<std::size_t>(in.gcount());
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace engine
