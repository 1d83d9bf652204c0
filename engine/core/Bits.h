#pragma once

#include <cstring>
#include <type_traits>

namespace engine {

// std::bit_cast, which the browser build's standard library (libc++ 13) does not have yet.
template <class To, class From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace engine
