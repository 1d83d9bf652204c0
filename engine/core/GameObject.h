#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"

namespace engine {

class Scene;
class World;

inline constexpr const char* kUntagged = "Untagged";

// A node of the scene: name, tag, layer, active flag, transform and an ordered list of
// components. Owned by its scene; handles to it go missing when it is destroyed.
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0 to 31

    bool activeSelf() const { return activeSelf_; }
    // Own flag and every ancestor's, in a live scene.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Switching on wakes the subtree's components; switching off calls OnDisable, stops their
    // sequences and their per-frame hooks. Delayed calls by name keep running.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    World& world() const;
    // "Parent/Child/Name" from the scene root.
    std::string Path() const;
    bool destroying() const { return destroying_; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroying_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    Component* GetComponent(const ClassInfo& type) const;
    // The component of type T that the caller cannot do without: a missing one throws
    // MissingReference "no T on Path", which stops only the calling handler.
    template <class T>
    T& Require() const {
        if (T* t = GetComponent<T>()) return *t;
        std::string type = TypeNameOf<T>();
        if (auto colons = type.rfind("::"); colons != std::string::npos) type.erase(0, colons + 2);
        throw MissingReference("no " + type + " on " + Path());
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) found.push_back(t);
        }
        return found;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* child : transform_.children()) {
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        }
        return nullptr;
    }

    template <class T>
    T& AddComponent() {
        auto component = std::make_unique<T>();
        T& added = *component;
        Attach(std::move(component), HookMaskOf<T>());
        return added;
    }
    // Creates a component of a registered class.
    Component& AddComponent(const ClassInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Every hook of the components attached so far (HookBits); a component that goes keeps its
    // bits here, so a system may ask for nothing that no component takes.
    std::uint32_t componentHooks() const { return componentHooks_; }

    // A direct child by name, or a path of child names separated by '/'.
    GameObject* FindChild(std::string_view path) const;
    // The child at `path` that the caller cannot do without: a missing one throws
    // MissingReference "no child PATH on Path", which stops only the calling handler.
    GameObject& RequireChild(std::string_view path) const;

private:
    friend class Scene;
    friend class World;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component, std::uint32_t hooks);
    void OnParentChanged(bool wasRoot);

    Scene* scene_;
    std::string name_;
    std::string tag_ = kUntagged;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint32_t componentHooks_ = 0;
    std::size_t sceneSlot_ = 0;
    std::size_t tagSlot_ = 0;
};

}  // namespace engine
