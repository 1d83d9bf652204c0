#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// 64-bit FNV-1a: a quick content key and checksum, not a cryptographic hash.
class Fnv1a {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 0x100000001b3ull;
        }
    }
    template <class T>
    void Value(const T& value) {
        Bytes(&value, sizeof value);
    }
    std::uint64_t hash() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace engine
