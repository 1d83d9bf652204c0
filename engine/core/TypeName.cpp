/*
 * Turns a compiler's type name into readable text through the C++ ABI demangler, falling back to
 * the raw name when that fails.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string Demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && readable ? readable.get() : mangled;
    // Diagnostics name classes as the game knows them, without our namespaces.
    for (const char* prefix : {"engine::", "game::"}) {
        // Repeats so that names inside template arguments are stripped too.
        for (std::size_t at = name.find(prefix); at != std::string::npos; at = name.find(prefix)) {
            name.erase(at, std::char_traits<char>::length(prefix));
        }
    }
    return name;
}

}  // namespace engine
