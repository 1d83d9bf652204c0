#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Arg.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

// A part of a game object. The game's behaviours derive from it and override the hooks they
// need; the world calls them in the lifecycle order:
//   Awake (once, when the object is first active) -> OnEnable -> Start (once, before the first
//   per-frame hook) -> FixedUpdate / Update / LateUpdate / OnGUI -> OnDisable -> OnDestroy.
// Hooks must be public so that the world can see which ones a class overrides.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    // Class name for diagnostics: the registered name, else the C++ name.
    std::string className() const;
    const ClassInfo* classInfo() const { return classInfo_; }

    bool enabled() const { return enabled_; }
    // Enabling calls OnEnable (and Start before the first update) when the object is active;
    // disabling calls OnDisable. Idempotent.
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    // Calls the registered operation `method` after `delay` seconds of game time. A name the
    // class does not register does nothing (one debug line). Runs even while the object is
    // switched off; dropped when the component is destroyed.
    void Invoke(const std::string& method, float delay);
    void InvokeRepeating(const std::string& method, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking(const std::string& method) const;

    // Starts a timed sequence owned by this component; its first step runs now.
    std::uint64_t StartSequence(Sequence sequence);
    void StopSequence(std::uint64_t id);
    void StopAllSequences();

    std::uint32_t hooks() const { return hooks_; }

private:
    friend class GameObject;
    friend class World;
    friend class HookList;
    friend struct ComponentAccess;

    GameObject* owner_ = nullptr;
    const ClassInfo* classInfo_ = nullptr;
    std::uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroying_ = false;
    int slots_[4] = {-1, -1, -1, -1};  // positions on the world's per-frame lists
};

using Behaviour = Component;

// Gives a component made from a class entry its entry and its hook mask.
struct ComponentAccess {
    static void SetUp(Component& c, const ClassInfo* info, std::uint32_t hooks) {
        c.classInfo_ = info;
        c.hooks_ = hooks;
    }
};

// Which hooks T overrides, worked out from the types of its member function pointers.
template <class T>
constexpr std::uint32_t HookMaskOf() {
    static_assert(std::is_base_of_v<Component, T>);
    std::uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= kHookOnGUI;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter),
                                  void (Component::*)(const Collision&)>)
        m |= kHookCollision;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
        m |= kHookTrigger;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationQuit), void (Component::*)()>)
        m |= kHookQuit;
    return m;
}

}  // namespace engine
