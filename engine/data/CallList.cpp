/*
 * Reads click lists from scene data, runs them and redirects their references after a copy.
 * Loading checks each entry against the class registry and hands its object references to the load
 * context, with callbacks that complete the entry. Invoke looks component and operation up again
 * by name and runs each call through World::Guard, so one failing handler doesn't hold up the
 * next. Entries from scene data run first, then the listeners added by code.
 */
#include "engine/data/CallList.h"

#include "engine/core/World.h"

namespace engine {

namespace {

// Converts a call's argument to the kind its operation takes; false when it cannot.
bool Convert(const json::Value& v, ArgKind kind, Arg& out) {
    switch (kind) {
        case ArgKind::None:
            return false;
        // IsInteger admits whole numbers in the 32-bit range only, so the cast loses nothing: 3.0
        // becomes 3, while 3.5 is refused.
        case ArgKind::Int:
            if (!v.IsInteger()) return false;
            out = static_cast<int>(v.number);
            return true;
        case ArgKind::Float:
            if (!v.IsNumber()) return false;
            out = static_cast<float>(v.number);
            return true;
        case ArgKind::Bool:
            if (!v.IsBool()) return false;
            out = v.boolean;
            return true;
        case ArgKind::String:
            if (!v.IsString()) return false;
            out = v.string;
            return true;
        case ArgKind::Object:
            return false;  // read as a reference instead
        case ArgKind::Vector2:
            // The size is tested before the items are indexed, so a shorter array is refused
            // rather than read past its end.
            if (!v.IsArray() || v.items.size() != 2 || !v.items[0].IsNumber() ||
                !v.items[1].IsNumber())
                return false;
            out =
                Vec2(static_cast<float>(v.items[0].number), static_cast<float>(v.items[1].number));
            return true;
    }
    return false;
}

}  // namespace

void CallList::Invoke(World& world, const Arg& value) const {
    for (const Call& call : calls) {
        // A target that is gone costs only its own entry: it is logged and the rest of the list
        // still runs.
        GameObject* target = call.target.TryGet();
        if (!target) {
            world.log().Warning("click list: the target of " + call.component + "." + call.method +
                                " is missing");
            continue;
        }
        // The component can have been removed since loading checked it, so it is looked up on
        // every call. An unknown class leaves all three pointers null and ends in the warning
        // below.
        const ClassInfo* type = world.classes().Find(call.component);
        Component* component = type ? target->GetComponent(*type) : nullptr;
        const MethodInfo* method = type ? type->FindMethod(call.method) : nullptr;
        if (!component || !method) {
            world.log().Warning("click list: " + target->Path() + " has no " + call.component +
                                "." + call.method);
            continue;
        }
        // The empty alternative marks an entry written without an argument. If the list is invoked
        // with 0.5, such an entry passes 0.5 on, while one written with 1 still passes 1.
        const Arg& argument =
            std::holds_alternative<std::monostate>(call.argument) ? value : call.argument;
        // Guard's result is ignored on purpose: a stopped handler has been reported by then, and
        // the loop goes on.
        world.Guard(*component, call.method, [&] { method->call(*component, argument); });
    }
    // A listener belongs to no component, which Guard needs for its report, so ScriptError is
    // caught here instead. Other exceptions leave Invoke and skip the remaining listeners.
    for (const auto& listener : listeners_) {
        try {
            listener(value);
        } catch (const ScriptError& error) {
            world.log().Warning(std::string("click list listener: ") + error.what() +
                                " (handler stopped)");
        }
    }
}

void Codec<CallList>::Load(CallList& f, const json::Value& v, LoadContext& ctx) {
    detail::Expect(v.IsArray(), v, ctx, "an array of calls");
    f.calls.clear();
    // The callbacks below keep the address of their entry, so the vector gets its final size first
    // and must not grow until they have run.
    f.calls.resize(v.items.size());
    for (std::size_t i = 0; i < v.items.size(); ++i) {
        const json::Value& entry = v.items[i];
        detail::Expect(entry.IsObject(), entry, ctx,
                       "a call {\"target\", \"component\", \"method\"}");
        // A misspelt key stops the load here instead of being silently dropped.
        for (const auto& [key, value] : entry.members) {
            if (key != "target" && key != "component" && key != "method" && key != "argument") {
                ctx.Fail(value, "unknown key \"" + key + "\" in a call");
            }
        }
        const json::Value* target = entry.Find("target");
        const json::Value* component = entry.Find("component");
        const json::Value* method = entry.Find("method");
        const json::Value* argument = entry.Find("argument");
        if (!target || !component || !method)
            ctx.Fail(entry, "a call needs \"target\", \"component\" and \"method\"");
        detail::Expect(component->IsString(), *component, ctx, "a class name");
        detail::Expect(method->IsString(), *method, ctx, "an operation name");
        Call& call = f.calls[i];
        call.component = component->string;
        call.method = method->string;

        const ClassInfo* type = ctx.world().classes().Find(call.component);
        if (!type) ctx.Fail(*component, "unknown component \"" + call.component + "\"");
        const MethodInfo* op = type->FindMethod(call.method);
        if (!op) ctx.Fail(*method, call.component + " has no operation \"" + call.method + "\"");
        // Without an argument the field keeps its empty default, which Invoke replaces with the
        // list's value.
        if (argument) {
            if (op->arg == ArgKind::None)
                ctx.Fail(*argument, call.component + "." + call.method + " takes no argument");
            // A null object is accepted here, unlike for the target. It is stored as an empty
            // reference, which Invoke still counts as a given argument.
            if (op->arg == ArgKind::Object) {
                ctx.ReadObjectRef(*argument,
                                  [&call](GameObject* o) { call.argument = Ref<GameObject>(o); });
            } else if (!Convert(*argument, op->arg, call.argument)) {
                ctx.Fail(*argument, call.component + "." + call.method + " takes " +
                                        ToString(op->arg) + ", found " +
                                        json::TypeName(argument->type));
            }
        }
        std::string typeName = call.component;
        // The entry, the context and the JSON node behind `target` must all outlive this callback.
        // Whether the object has the component can be checked only here, where the object is
        // known.
        ctx.ReadObjectRef(*target, [&call, &ctx, target, type, typeName](GameObject* o) {
            if (!o) ctx.Fail(*target, "a call needs a target object");
            if (!o->GetComponent(*type))
                ctx.Fail(*target, "object \"" + o->Path() + "\" has no " + typeName);
            call.target = Ref<GameObject>(o);
        });
    }
}

void Codec<CallList>::Remap(CallList& f, const RemapTable& table) {
    for (Call& call : f.calls) {
        Codec<Ref<GameObject>>::Remap(call.target, table);
        // get_if gives null for the other kinds of argument, so numbers, strings and vectors pass
        // through untouched.
        if (auto* object = std::get_if<Ref<GameObject>>(&call.argument))
            Codec<Ref<GameObject>>::Remap(*object, table);
    }
}

}  // namespace engine
