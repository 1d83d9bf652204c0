#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// Readable class name of a C++ type, for diagnostics.
std::string Demangle(const char* mangled);

template <class T>
std::string TypeNameOf() {
    return Demangle(typeid(T).name());
}

}  // namespace engine
