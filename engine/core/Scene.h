#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class World;

// Systems that mirror transforms (physics, the renderer) each read a moved list of their own
// (see Transform::Watch), numbered from 0 by World::AddMovedListReader.
inline constexpr int kMovedListReaders = 4;

// The objects of one loaded scene. A live scene is the one the world plays; a scene that is not
// live (templates, a scene still loading) holds objects that never wake or update.
class Scene {
public:
    Scene(World& world, std::string name, int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool live() const { return live_; }
    // Being torn down (a scene load replacing it, or the world ending): every object goes, so a
    // behaviour switched off now should not act on the others.
    bool unloading() const { return unloading_; }

    // A new object, active, under `parent` or at the root. In a live scene it wakes at once.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr, bool active = true);
    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }
    template <class F>
    void ForEachObject(F&& f) const {
        for (const auto& o : objects_)
            f(*o);
    }

    // Tag lookups see only objects active in the hierarchy. FindWithTag costs the same however
    // many objects carry other tags, or the same one, as long as the first is active.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
    // "Root/Child/Name": the first root of that name, then children by name.
    GameObject* Find(std::string_view path) const;

    // Transforms that `reader` watches and that moved since its last call, each once; its list
    // starts afresh. The other readers' lists are left as they are.
    void TakeMovedTransforms(int reader, std::vector<Transform*>& out);
    // While muted, changes are not put on `reader`'s list (it is writing back its own results);
    // the other readers still see them.
    void MuteMoved(int reader, bool muted);

private:
    friend class World;
    friend class GameObject;
    friend class Transform;

    // Puts the transform on the lists of the readers in `readers` (one bit each).
    void QueueMoved(Transform& transform, std::uint8_t readers);
    void ForgetMoved(Transform& transform);

    // Takes the object out of every index and hands over its ownership.
    std::unique_ptr<GameObject> Release(GameObject& object);
    void Retag(GameObject& object, const std::string& oldTag);
    void RootChanged(GameObject& object, bool isRoot);

    World& world_;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::unordered_map<std::string, std::vector<GameObject*>> tags_;
    std::array<std::vector<Transform*>, kMovedListReaders> moved_;  // by reader
    std::uint8_t mutedReaders_ = 0;                                 // one bit each
};

}  // namespace engine
