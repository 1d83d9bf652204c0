/*
 * Holds the tables through which classes, their fields and their operations are found by name.
 * Each ClassInfo points to its base, and lookups climb that chain from the class itself, so a
 * derived member hides a base member of the same name. ClassRegistry owns the entries and indexes
 * them by name and by C++ type. Registering a name twice in one class or in the registry throws
 * std::logic_error.
 */
#include "engine/core/ClassInfo.h"

#include <stdexcept>

#include "engine/core/Component.h"

namespace engine {

const char* ToString(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "none";
        case ArgKind::Int:
            return "integer";
        case ArgKind::Float:
            return "number";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::String:
            return "string";
        case ArgKind::Object:
            return "object";
        case ArgKind::Vector2:
            return "2-vector";
    }
    // Reached only by a value outside the enum, such as one cast from a bad integer.
    return "?";
}

ClassInfo::ClassInfo(std::string name, std::type_index type, const ClassInfo* base)
    : name_(std::move(name)), type_(type), base_(base) {}

// Entries are compared by address, and a class counts as its own kind.
bool ClassInfo::IsA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base_) {
        if (c == &other) return true;
    }
    return false;
}

// The result points into the class's own vector, so a later AddField on that class may leave it
// dangling.
const FieldInfo* ClassInfo::FindField(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base_) {
        for (const FieldInfo& f : c->fields_) {
            if (f.name == name) return &f;
        }
    }
    return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base_) {
        for (const MethodInfo& m : c->methods_) {
            if (m.name == name) return &m;
        }
    }
    return nullptr;
}

// The recursion puts base fields first: a base with a and b and a derived class with c give a, b,
// c. A derived field that repeats a base name is listed as well, after the base's.
std::vector<const FieldInfo*> ClassInfo::AllFields() const {
    std::vector<const FieldInfo*> all =
        base_ ? base_->AllFields() : std::vector<const FieldInfo*>{};
    for (const FieldInfo& f : fields_)
        all.push_back(&f);
    return all;
}

std::unique_ptr<Component> ClassInfo::Create() const {
    if (!factory_) throw std::logic_error("class " + name_ + " cannot be created from data");
    return factory_();
}

// Only this class's own fields are checked, so a base field's name may be used again. The returned
// reference holds until the next AddField.
FieldInfo& ClassInfo::AddField(FieldInfo field) {
    for (const FieldInfo& f : fields_) {
        if (f.name == field.name)
            throw std::logic_error(name_ + "." + field.name + " registered twice");
    }
    fields_.push_back(std::move(field));
    return fields_.back();
}

MethodInfo& ClassInfo::AddMethod(MethodInfo method) {
    for (const MethodInfo& m : methods_) {
        if (m.name == method.name)
            throw std::logic_error(name_ + "." + method.name + " registered twice");
    }
    methods_.push_back(std::move(method));
    return methods_.back();
}

ClassInfo& ClassRegistry::Add(std::unique_ptr<ClassInfo> info) {
    // Checked before anything is stored, so a refused class leaves the registry unchanged.
    if (byName_.count(info->name()))
        throw std::logic_error("class " + info->name() + " registered twice");
    ClassInfo& added = *info;
    byName_[added.name()] = &added;
    // Keeps the first entry when a second name is registered for the same type, so lookup by type
    // finds the earlier one.
    byType_.emplace(added.type(), &added);
    // The entry lives on the heap, so the pointers in both maps stay valid when this vector grows.
    classes_.push_back(std::move(info));
    return added;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::All() const {
    std::vector<const ClassInfo*> all;
    for (const auto& c : classes_)
        all.push_back(c.get());
    return all;
}

}  // namespace engine
