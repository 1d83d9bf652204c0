/*
 * Finds operations by name in the class tables of an object's components and runs them in a
 * separate step, so that the receivers are settled before the first one acts.
 */
#include "engine/packages/NamedCalls.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void FindNamedCalls(const GameObject& object, std::string_view name, std::vector<NamedCall>& out) {
    for (const auto& component : object.components()) {
        const ClassInfo* type = component->classInfo();
        const MethodInfo* method = type ? type->FindMethod(name) : nullptr;
        // `out` is not cleared, so one list can gather the calls of several objects, as a blast
        // does.
        if (method) out.push_back({Ref<Component>(component.get()), method});
    }
}

bool HasNamedCall(const GameObject& object, std::string_view name) {
    for (const auto& component : object.components()) {
        const ClassInfo* type = component->classInfo();
        if (type && type->FindMethod(name)) return true;
    }
    return false;
}

void CallEach(World& world, const std::vector<NamedCall>& calls, const Arg& argument) {
    for (const NamedCall& call : calls) {
        Component* c = call.target.TryGet();
        // An earlier receiver in the list may have destroyed this one.
        if (!c) continue;
        world.Guard(*c, call.method->name, [&] { call.method->call(*c, argument); });
    }
}

}  // namespace engine
