#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Arg.h"

namespace engine {

class Component;
class Object;
class LoadContext;
namespace json {
struct Value;
}

// Maps objects of an original tree to their copies while a tree is instantiated.
using RemapTable = std::unordered_map<const Object*, Object*>;

// One editor-set field of a class. `copy` and `remap` serve instantiation; `load` sets the field
// from scene data (filled in by the data layer's class builder).
struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(Component& to, const Component& from)> copy;
    std::function<void(Component&, const RemapTable&)> remap;  // empty when the field holds no refs
    std::function<void(Component&, const json::Value&, LoadContext&)> load;
};

// An operation that scene data, buttons and delayed calls may name.
struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

// Per-frame and event hooks a class overrides; only overridden hooks put a component on the
// world's lists, so a class without per-frame hooks costs nothing per frame.
enum HookBits : std::uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookOnGUI = 1u << 3,
    kHookCollision = 1u << 4,
    kHookTrigger = 1u << 5,
    kHookQuit = 1u << 6,
};

class ClassInfo {
public:
    ClassInfo(std::string name, std::type_index type, const ClassInfo* base);

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    const ClassInfo* base() const { return base_; }
    bool IsA(const ClassInfo& other) const;

    // Looked up here first, then in the base classes.
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    // Own fields first-declared-base first, as instantiation copies them.
    std::vector<const FieldInfo*> AllFields() const;

    std::unique_ptr<Component> Create() const;
    bool CanCreate() const { return static_cast<bool>(factory_); }

    void SetFactory(std::function<std::unique_ptr<Component>()> factory) {
        factory_ = std::move(factory);
    }
    FieldInfo& AddField(FieldInfo field);
    MethodInfo& AddMethod(MethodInfo method);

private:
    std::string name_;
    std::type_index type_;
    const ClassInfo* base_;
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

// Every class that scene data can name. Filled once at start-up by the engine's and the game's
// registration functions, then only read.
class ClassRegistry {
public:
    ClassInfo& Add(std::unique_ptr<ClassInfo> info);
    const ClassInfo* Find(std::string_view name) const;
    const ClassInfo* Find(std::type_index type) const;
    std::vector<const ClassInfo*> All() const;

private:
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::string, const ClassInfo*> byName_;
    std::unordered_map<std::type_index, const ClassInfo*> byType_;
};

}  // namespace engine
