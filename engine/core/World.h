#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace engine {

class HookList;

struct WorldSettings {
    std::uint64_t seed = 1;
    float fixedDeltaTime = 0.02f;  // seconds, > 0
    std::filesystem::path assetsDir = "assets";
};

// An engine part that the frame loop drives: physics, navigation, animation, audio, scenes.
class System {
public:
    virtual ~System() = default;
    // First thing in the frame, after time has advanced (input reaches the interface here).
    virtual void BeginFrame() {}
    // After the behaviours' FixedUpdate, once per fixed step (physics steps and reports contacts).
    virtual void FixedStep(float) {}
    // After LateUpdate (animation, agents).
    virtual void LateStep(float) {}
    // Last thing in the frame, after destroyed objects are gone (scene switch-over).
    virtual void EndOfFrame() {}
    // Before the objects of the live scene are torn down.
    virtual void SceneUnloading(Scene&) {}
    // After a new scene became live and woke.
    virtual void SceneLoaded(Scene&) {}
};

// Owns the live scene, time, the per-frame hook lists, the scheduler and the engine systems,
// and runs the frame:
//   systems' BeginFrame -> fixed steps (FixedUpdate, then each system's FixedStep) -> Update -> due
//   delayed calls and sequence steps -> LateUpdate -> systems' LateStep -> destroy what is due ->
//   EndOfFrame.
// OnGUI runs when the window draws (RunGUI). Stepped by hand with a chosen delta, it is
// deterministic for a seed.
class World {
public:
    World(std::shared_ptr<const ClassRegistry> classes, Log& log, WorldSettings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Log& log() const { return log_; }
    Random& random() { return random_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    const ClassRegistry& classes() const { return *classes_; }
    const WorldSettings& settings() const { return settings_; }
    Scheduler& scheduler() { return scheduler_; }

    // Services and systems, one of each type, owned by the world.
    // Adding a second part of the same type is a programming error (std::logic_error).
    template <class T>
    T& Add(std::unique_ptr<T> part) {
        if (Find<T>()) throw std::logic_error("the world already has a " + TypeNameOf<T>());
        T& added = *part;
        if constexpr (std::is_base_of_v<System, T>) systems_.push_back(&added);
        parts_[std::type_index(typeid(T))] = std::shared_ptr<void>(std::move(part));
        return added;
    }
    template <class T>
    T* Find() const {
        auto it = parts_.find(std::type_index(typeid(T)));
        return it == parts_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // Throws std::logic_error naming T when the part was never added.
    template <class T>
    T& Get() const {
        if (T* part = Find<T>()) return *part;
        throw std::logic_error("the world has no " + TypeNameOf<T>());
    }

    // The scene being played.
    Scene& scene() { return *scene_; }
    // A new reader of the scenes' moved lists, for a system that watches transforms (see
    // Transform::Watch); at most kMovedListReaders (std::logic_error past them).
    int AddMovedListReader();
    // Tears the live scene down (OnDisable, OnDestroy) and makes `next` live, waking it.
    void ReplaceScene(std::unique_ptr<Scene> next);
    // Wakes the objects of a scene built while it was not live.
    void MakeLive(Scene& scene);

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Deep copy of `original` and its subtree into the live scene; references inside the copied
    // tree are pointed at the copies, references outside it are kept.
    GameObject& Instantiate(GameObject& original);
    GameObject& Instantiate(GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    // Removed at the end of the frame, or after `delay` seconds of game time.
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(Component& component, float delay = 0);

    GameObject* FindWithTag(std::string_view tag) const { return scene_->FindWithTag(tag); }
    std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const {
        return scene_->FindObjectsWithTag(tag);
    }
    GameObject* Find(std::string_view path) const { return scene_->Find(path); }
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        scene_->ForEachObject([&](GameObject& o) {
            if (!found && o.activeInHierarchy()) found = o.GetComponent<T>();
        });
        return found;
    }

    // One frame of `deltaTime` seconds of real time.
    void Step(float deltaTime);
    void RunFrames(int frames, float deltaTime);
    // Runs the OnGUI hooks (the window calls it while it draws).
    void RunGUI();
    // Calls OnApplicationQuit on every behaviour that has it, once, and marks the world as
    // quitting; the program then ends its loop.
    void Quit();
    bool quitting() const { return quitting_; }

    // The single catch point: runs `f` for `component`'s `hook`; a ScriptError stops only it and
    // is logged with object and class names. A fault that repeats (the same message from the
    // same handler of the same component) is logged in full once, then only counted, with a
    // line when the count reaches 2, 4, 8 and so on: a fault of every frame writes about one line
    // a doubling, not sixty a second. Returns false when it was stopped.
    template <class F>
    bool Guard(Component& component, std::string_view hook, F&& f) {
        try {
            f();
            return true;
        } catch (const ScriptError& error) {
            Report(component, hook, error);
            return false;
        }
    }
    void Report(Component& component, std::string_view hook, const ScriptError& error);

    std::size_t updateListSize() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Scene;

    // Activation, called by GameObject and Component.
    void RefreshActivation(GameObject& object);
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void Wake(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void Register(Component& component);
    void Unregister(Component& component);
    void RunPendingStarts();
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void TearDown(GameObject& object);
    void ProcessDestroys();
    GameObject& CopyTree(GameObject& original, Transform* parent, RemapTable& table,
                         std::vector<std::pair<Component*, const Component*>>& copies);

    // A fault the catch point has logged, by component, handler and message.
    struct FaultKey {
        const Anchor* component;
        std::string hook;
        std::string message;
        friend bool operator<(const FaultKey& a, const FaultKey& b) {
            return std::tie(a.component, a.hook, a.message) <
                   std::tie(b.component, b.hook, b.message);
        }
    };
    struct Fault {
        std::weak_ptr<Anchor> component;  // expired: the key's address may be another's now
        std::uint64_t count = 0;
    };
    static bool Gone(const Fault& fault);

    std::shared_ptr<const ClassRegistry> classes_;
    Log& log_;
    WorldSettings settings_;
    Random random_;
    Time time_;
    Scheduler scheduler_;
    std::unique_ptr<Scene> scene_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> parts_;
    std::vector<System*> systems_;
    int movedListReaders_ = 0;  // handed out, <= kMovedListReaders
    std::unique_ptr<HookList> hooks_[4];
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::multimap<double, Ref<GameObject>> timedObjectDestroys_;
    std::multimap<double, Ref<Component>> timedComponentDestroys_;
    std::map<FaultKey, Fault> faults_;
    double fixedAccumulator_ = 0;
    bool quitting_ = false;
};

}  // namespace engine
