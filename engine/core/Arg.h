#pragma once

#include <string>
#include <variant>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

// The one argument an operation called by name may take.
enum class ArgKind { None, Int, Float, Bool, String, Object, Vector2 };

using Arg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>, Vec2>;

const char* ToString(ArgKind kind);
inline ArgKind KindOf(const Arg& arg) {
    return static_cast<ArgKind>(arg.index());
}

}  // namespace engine
