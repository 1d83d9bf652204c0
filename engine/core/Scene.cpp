/*
 * Owns a scene's objects and keeps the indexes that find them: roots by order, objects by tag, and
 * one list of moved transforms per reader. Each object stores its own position in the owning list
 * and in its tag bucket, which lets removal swap in the last entry instead of searching. Code that
 * moves an entry must therefore update the stored slot too.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Scene::Scene(World& world, std::string name, int buildIndex)
    : world_(world), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // No callbacks here: the world tears a live scene down before it goes. Children first keeps
    // each transform's parent valid while it detaches.
    roots_.clear();
    tags_.clear();
    // The queue marks live in the transforms, so they are reset while the objects still exist.
    for (auto& list : moved_) {
        for (Transform* t : list)
            t->queuedFor_ = 0;
        list.clear();
    }
    // A pass of its own, so ForgetLinks runs on each transform before the first object is freed.
    for (auto& o : objects_)
        o->transform_.ForgetLinks();
    objects_.clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent, bool active) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& created = *object;
    created.activeSelf_ = active;
    created.sceneSlot_ = objects_.size();
    objects_.push_back(std::move(object));
    tags_[created.tag_].push_back(&created);
    created.tagSlot_ = tags_[created.tag_].size() - 1;
    if (parent) {
        created.transform_.parent_ = parent;
        parent->children_.push_back(&created.transform_);
    } else {
        roots_.push_back(&created);
    }
    // Activation comes last, so whatever it runs finds the object already owned, tagged and linked
    // to its parent or the roots.
    if (live_) world_.RefreshActivation(created);
    return created;
}

// Fills both gaps with the last entry: releasing A from a bucket [A, B, C] leaves [C, B], with C's
// tagSlot_ set to 0. Bucket order can thus change, and with it the object FindWithTag meets first.
std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    auto& bucket = tags_[object.tag_];
    bucket[object.tagSlot_] = bucket.back();
    bucket[object.tagSlot_]->tagSlot_ = object.tagSlot_;
    bucket.pop_back();
    if (!object.transform_.parent()) {
        auto root = std::find(roots_.begin(), roots_.end(), &object);
        // Erased in place rather than swapped, which keeps the order of the roots that Find goes
        // by.
        if (root != roots_.end()) roots_.erase(root);
    }
    std::size_t slot = object.sceneSlot_;
    std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
    // When the object was last, its slot is already null after the move, so there is no entry to
    // relocate or renumber.
    if (slot + 1 != objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->sceneSlot_ = slot;
    }
    objects_.pop_back();
    return owned;
}

// Expects tag_ to hold the new tag already, while tagSlot_ still indexes the bucket of oldTag.
void Scene::Retag(GameObject& object, const std::string& oldTag) {
    auto& bucket = tags_[oldTag];
    bucket[object.tagSlot_] = bucket.back();
    bucket[object.tagSlot_]->tagSlot_ = object.tagSlot_;
    bucket.pop_back();
    auto& next = tags_[object.tag_];
    object.tagSlot_ = next.size();
    next.push_back(&object);
}

void Scene::RootChanged(GameObject& object, bool isRoot) {
    if (isRoot) {
        roots_.push_back(&object);
    } else {
        // The object must be in roots_ here, since erasing the end iterator is undefined.
        roots_.erase(std::find(roots_.begin(), roots_.end(), &object));
    }
}

namespace {
std::uint8_t ReaderBit(int reader) {
    // Checked before the shift and before callers index moved_ with the same number. Reader 2
    // gives bit 4.
    if (reader < 0 || reader >= kMovedListReaders) {
        throw std::out_of_range("moved list reader " + std::to_string(reader) + " is not one of " +
                                std::to_string(kMovedListReaders));
    }
    return static_cast<std::uint8_t>(1u << reader);
}
}  // namespace

void Scene::TakeMovedTransforms(int reader, std::vector<Transform*>& out) {
    const std::uint8_t bit = ReaderBit(reader);
    out.clear();
    // The swap gives the reader's list the caller's emptied buffer, so its capacity is reused.
    out.swap(moved_[static_cast<std::size_t>(reader)]);
    // Clears only this reader's mark: for reader 1, a queuedFor_ of 3 becomes 1, and reader 0
    // still has its entry.
    for (Transform* t : out)
        t->queuedFor_ &= static_cast<std::uint8_t>(~bit);
}

void Scene::MuteMoved(int reader, bool muted) {
    const std::uint8_t bit = ReaderBit(reader);
    mutedReaders_ = muted ? mutedReaders_ | bit : mutedReaders_ & static_cast<std::uint8_t>(~bit);
}

// Appends without looking at mutedReaders_ or at earlier marks, so the caller must leave out
// readers that are muted or already queued.
void Scene::QueueMoved(Transform& transform, std::uint8_t readers) {
    transform.queuedFor_ |= readers;
    for (int r = 0; r < kMovedListReaders; ++r) {
        if (readers & (1u << r)) moved_[static_cast<std::size_t>(r)].push_back(&transform);
    }
}

void Scene::ForgetMoved(Transform& transform) {
    for (int r = 0; r < kMovedListReaders; ++r) {
        // The marks tell which lists hold the transform, which saves searching the others.
        if (!(transform.queuedFor_ & (1u << r))) continue;
        auto& list = moved_[static_cast<std::size_t>(r)];
        list.erase(std::remove(list.begin(), list.end(), &transform), list.end());
    }
    transform.queuedFor_ = 0;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    auto it = tags_.find(std::string(tag));
    // Emptied buckets stay in the map, so a known tag can still yield nothing below.
    if (it == tags_.end()) return nullptr;
    for (GameObject* o : it->second) {
        if (o->activeInHierarchy() && !o->destroying()) return o;
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return found;
    for (GameObject* o : it->second) {
        if (o->activeInHierarchy() && !o->destroying()) found.push_back(o);
    }
    return found;
}

// "Ship/Gun/Tip" looks for a root "Ship" and passes "Gun/Tip" to its FindChild. If that fails, the
// next root of the same name is tried.
GameObject* Scene::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (GameObject* found = root->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace engine
