/*
 * Implements a scene node that keeps its own tag, flag and component list but leaves the matching
 * bookkeeping to others. Tag and root changes are passed to the Scene, which indexes objects by
 * them, while activation changes go through the World. Both ways of adding a component lead to
 * Attach, which sets owner, hooks and class before anything wakes.
 */
#include "engine/core/GameObject.h"

#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // The anchors are cleared before any member is destroyed, so a handle used while the
    // components are torn down already reads as missing.
    Kill();
    for (auto& c : components_)
        c->Kill();
}

World& GameObject::world() const {
    return scene_->world();
}

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    // The old tag is kept because Retag needs it to find the index entry the object is leaving.
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    scene_->Retag(*this, old);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::out_of_range("layer " + std::to_string(layer) + " outside 0-31");
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world().RefreshActivation(*this);
}

std::string GameObject::Path() const {
    std::string path = name_;
    // Ancestors are put in front one by one: for C under B under A, "C" becomes "B/C", then
    // "A/B/C".
    for (const Transform* t = transform_.parent(); t; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

Component* GameObject::GetComponent(const ClassInfo& type) const {
    for (const auto& c : components_) {
        if (!c->destroying_ && c->classInfo_ && c->classInfo_->IsA(type)) return c.get();
    }
    return nullptr;
}

Component& GameObject::AddComponent(const ClassInfo& type) {
    std::unique_ptr<Component> component = type.Create();
    Component& added = *component;
    std::uint32_t hooks = component->hooks_;
    Attach(std::move(component), hooks);
    return added;
}

void GameObject::Attach(std::unique_ptr<Component> component, std::uint32_t hooks) {
    component->owner_ = this;
    component->hooks_ = hooks;
    if (!component->classInfo_) {
        const Component& dynamic = *component;  // typeid of a plain reference has no side effects
        component->classInfo_ = world().classes().Find(std::type_index(typeid(dynamic)));
    }
    Component& added = *component;
    componentHooks_ |= hooks;
    components_.push_back(std::move(component));
    if (activeInHierarchy_) {
        World& w = world();
        w.Wake(added);
        // Both flags are read after Wake, so a component or owner that was switched off during it
        // is not enabled.
        if (added.enabled_ && added.owner_->activeInHierarchy_) w.Enable(added);
    }
}

GameObject* GameObject::FindChild(std::string_view path) const {
    Transform* t = transform_.Find(path);
    return t ? &t->gameObject() : nullptr;
}

GameObject& GameObject::RequireChild(std::string_view path) const {
    if (GameObject* child = FindChild(path)) return *child;
    throw MissingReference("no child " + std::string(path) + " on " + Path());
}

void GameObject::OnParentChanged(bool wasRoot) {
    bool isRoot = transform_.parent() == nullptr;
    // The scene's root list is brought up to date before activation is worked out again.
    if (wasRoot != isRoot) scene_->RootChanged(*this, isRoot);
    world().RefreshActivation(*this);
}

}  // namespace engine
