#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class GameObject;
class World;

// A component's registered operation, found by name through the class table, so that a package
// can call into behaviours it does not know (the game's hit points, its weapon callback).
struct NamedCall {
    Ref<Component> target;
    const MethodInfo* method = nullptr;
};

// Appends the components of `object` whose class registers the operation `name`.
void FindNamedCalls(const GameObject& object, std::string_view name, std::vector<NamedCall>& out);
bool HasNamedCall(const GameObject& object, std::string_view name);
// Calls each target that is still there, through the world's catch point: a fault in one
// receiver stops only that receiver.
void CallEach(World& world, const std::vector<NamedCall>& calls, const Arg& argument);

}  // namespace engine
