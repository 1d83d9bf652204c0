/*
 * Keeps per-batch arrays of instance data in step with the scene at a cost that follows what
 * changed, not how much there is. Setters queue a renderer through Changed, the scene lists moved
 * transforms, and Sync passes both to Refresh, which rewrites a row in place or moves it to
 * another batch. Each renderer stores its batch and slot, so a row is found without a search, and
 * whatever shifts rows must update them. Alongside, casters are sorted into moving and still ones,
 * with a revision that tells when the still set changed. Cameras, lights, bursts and skies are
 * plain lists in the order they joined.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleBurst.h"

namespace engine {

namespace {

// A caster that has not moved for this many frames may count as still again, and its shadow
// join the kept shadow map, the next time that map is drawn; after kLongRestFrames it joins
// at once.
constexpr std::uint64_t kSettleFrames = 30;
constexpr std::uint64_t kLongRestFrames = 600;

// Keeps the order of the remaining items, which light() and sky() rely on when they return the
// front one as the first enabled.
template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

RenderSystem::RenderSystem(World& world)
    : world_(world), movedReader_(world.AddMovedListReader()) {}

void RenderSystem::Add(MeshRenderer& renderer) {
    if (renderer.system_ == this) return;
    renderer.system_ = this;
    renderer.index_ = renderers_.size();
    renderers_.push_back(&renderer);
    const Transform& transform = renderer.transform();
    transform.Watch(movedReader_);
    // A multimap, since several renderers may sit on one object and share its transform.
    byTransform_.emplace(&transform, &renderer);
    Place(renderer, KeyOf(renderer));
}

// Undoes Add and clears every list that holds the pointer, so a later Sync cannot reach a renderer
// that has left. TakeOut comes first, while the batch and slot are still valid.
void RenderSystem::Remove(MeshRenderer& renderer) {
    if (renderer.system_ != this) return;
    TakeOut(renderer);
    if (renderer.moving_) {
        Erase(moving_, &renderer);
        renderer.moving_ = false;
    }
    if (renderer.changed_) {
        Erase(changed_, &renderer);
        renderer.changed_ = false;
    }
    const Transform& transform = renderer.transform();
    transform.Unwatch(movedReader_);
    auto [begin, end] = byTransform_.equal_range(&transform);
    for (auto it = begin; it != end; ++it) {
        if (it->second == &renderer) {
            byTransform_.erase(it);
            break;
        }
    }
    // The last renderer fills the gap: with four listed, removing index 1 moves the one at 3 there
    // and corrects its index. Removing the last one just writes it onto itself.
    MeshRenderer* last = renderers_.back();
    renderers_[renderer.index_] = last;
    last->index_ = renderer.index_;
    renderers_.pop_back();
    renderer.system_ = nullptr;
}

void RenderSystem::Add(Camera& camera) {
    cameras_.push_back(&camera);
}
void RenderSystem::Remove(Camera& camera) {
    Erase(cameras_, &camera);
}
void RenderSystem::Add(Light& light) {
    lights_.push_back(&light);
}
void RenderSystem::Remove(Light& light) {
    Erase(lights_, &light);
}
void RenderSystem::Add(ParticleBurst& burst) {
    bursts_.push_back(&burst);
}
void RenderSystem::Remove(ParticleBurst& burst) {
    Erase(bursts_, &burst);
}
void RenderSystem::Add(Sky& sky) {
    skies_.push_back(&sky);
}
void RenderSystem::Remove(Sky& sky) {
    Erase(skies_, &sky);
}

void RenderSystem::Changed(MeshRenderer& renderer) {
    // The flag keeps a renderer in the queue once, however many setters run between two Syncs.
    if (renderer.system_ != this || renderer.changed_) return;
    renderer.changed_ = true;
    changed_.push_back(&renderer);
}

BatchKey RenderSystem::KeyOf(const MeshRenderer& renderer) {
    BatchKey key;
    key.mesh = renderer.mesh_;
    key.castShadows = renderer.castShadows_;
    key.transparent = renderer.color_.a < 1;
    if (!renderer.texture_.empty()) {
        auto it = std::find(textureNames_.begin(), textureNames_.end(), renderer.texture_);
        // The id is the position in the name list. It is taken before push_back, which may
        // invalidate the iterator; with only the empty name listed, the first texture gets 1.
        key.texture = static_cast<int>(it - textureNames_.begin());
        if (it == textureNames_.end()) textureNames_.push_back(renderer.texture_);
    }
    return key;
}

// Batches are never removed, even when empty, so an index stays valid. A reference does not:
// push_back may move the whole vector.
int RenderSystem::BatchFor(const BatchKey& key) {
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        if (batches_[i].key == key) return static_cast<int>(i);
    }
    Batch batch;
    batch.key = key;
    batches_.push_back(std::move(batch));
    return static_cast<int>(batches_.size() - 1);
}

void RenderSystem::Place(MeshRenderer& renderer, const BatchKey& key) {
    int index = BatchFor(key);
    Batch& batch = batches_[static_cast<std::size_t>(index)];
    renderer.batch_ = index;
    renderer.slot_ = batch.instances.size();
    batch.instances.emplace_back();
    batch.bounds.emplace_back();
    batch.moving.push_back(renderer.moving_ ? 1 : 0);
    batch.owners.push_back(&renderer);
    // Write finds its row through batch_ and slot_, so both are set and the rows exist by now.
    Write(renderer);
    if (!renderer.moving_ && CastsShadow(renderer)) ++staticCasterRevision_;
}

void RenderSystem::TakeOut(MeshRenderer& renderer) {
    Batch& batch = batches_[static_cast<std::size_t>(renderer.batch_)];
    std::size_t slot = renderer.slot_;
    // Must run before the last row is copied over this slot, and while batch_ still leads to the
    // key the instance was drawn with.
    if (!batch.moving[slot] && CastsShadow(renderer)) ++staticCasterRevision_;
    batch.instances[slot] = batch.instances.back();
    batch.bounds[slot] = batch.bounds.back();
    batch.moving[slot] = batch.moving.back();
    batch.owners[slot] = batch.owners.back();
    batch.owners[slot]->slot_ = slot;
    batch.instances.pop_back();
    batch.bounds.pop_back();
    batch.moving.pop_back();
    batch.owners.pop_back();
    ++batch.revision;
    renderer.batch_ = -1;
}

// Reads the key of the batch, not the renderer's own fields, so after a setter call it still
// answers for how the instance is drawn now.
bool RenderSystem::CastsShadow(const MeshRenderer& renderer) const {
    const BatchKey& key = batches_[static_cast<std::size_t>(renderer.batch_)].key;
    return key.castShadows && !key.transparent;
}

void RenderSystem::Write(MeshRenderer& renderer) {
    const Transform& t = renderer.transform();
    Batch& batch = batches_[static_cast<std::size_t>(renderer.batch_)];
    const Mat4 model = t.localToWorld();
    batch.instances[renderer.slot_] = InstanceData{model, renderer.color_};
    // Every primitive is centred on its origin; the longest scaled axis bounds the rest.
    const float x = glm::length(Vec3(model[0]));
    const float y = glm::length(Vec3(model[1]));
    const float z = glm::length(Vec3(model[2]));
    const float across =
        batch.key.mesh == PrimitiveMesh::Sphere ? std::max({x, y, z}) : std::max(x, z);
    batch.bounds[renderer.slot_] = InstanceBounds{
        Vec3(model[3]), BoundingRadius(batch.key.mesh) * std::max({x, y, z}), 0.5f * across};
    ++batch.revision;
    renderer.seenVersion_ = t.version();
    renderer.seenColor_ = renderer.color_;
    ++lastRewrites_;
}

void RenderSystem::StartMoving(MeshRenderer& renderer) {
    // Stamped on every move, so the rest time starts over, while the revision below rises only on
    // the change from still to moving.
    renderer.movedAtFrame_ = frame_;
    if (renderer.moving_) return;
    renderer.moving_ = true;
    moving_.push_back(&renderer);
    batches_[static_cast<std::size_t>(renderer.batch_)].moving[renderer.slot_] = 1;
    if (CastsShadow(renderer)) ++staticCasterRevision_;
}

void RenderSystem::SettleResting() {
    SettleStill(kSettleFrames);
}

void RenderSystem::SettleStill(std::uint64_t frames) {
    auto still = [&](MeshRenderer* renderer) {
        // A renderer last moved in frame 100 can settle through SettleResting from frame 130, and
        // through Sync in frame 700.
        if (frame_ - renderer->movedAtFrame_ < frames) return false;
        renderer->moving_ = false;
        batches_[static_cast<std::size_t>(renderer->batch_)].moving[renderer->slot_] = 0;
        if (CastsShadow(*renderer)) ++staticCasterRevision_;
        return true;
    };
    moving_.erase(std::remove_if(moving_.begin(), moving_.end(), still), moving_.end());
}

void RenderSystem::Refresh(MeshRenderer& renderer) {
    const BatchKey& current = batches_[static_cast<std::size_t>(renderer.batch_)].key;
    BatchKey key = KeyOf(renderer);
    // Colour can change the key too: alpha going from 1 to 0.9 makes the instance transparent.
    // Place writes the current transform and colour, so no second write is needed.
    if (!(key == current)) {
        TakeOut(renderer);
        Place(renderer, key);
        return;
    }
    const bool moved = renderer.transform().version() != renderer.seenVersion_;
    if (moved || !(renderer.color_ == renderer.seenColor_)) {
        Write(renderer);
        if (moved) StartMoving(renderer);
    }
}

void RenderSystem::Sync() {
    lastRewrites_ = 0;
    ++frame_;
    for (MeshRenderer* renderer : changed_) {
        // Lowered as the queue is worked off, so the next setter call can queue the renderer
        // again.
        renderer->changed_ = false;
        Refresh(*renderer);
    }
    changed_.clear();
    // A renderer both changed and moved was brought up to date above; Refresh finds nothing
    // more to do for it here.
    world_.scene().TakeMovedTransforms(movedReader_, movedScratch_);
    for (const Transform* moved : movedScratch_) {
        auto [first, last] = byTransform_.equal_range(moved);
        for (auto it = first; it != last; ++it)
            Refresh(*it->second);
    }
    // Runs last, when this frame's movers already carry the new frame number and cannot settle.
    SettleStill(kLongRestFrames);
}

std::vector<Camera*> RenderSystem::CamerasInDrawOrder() const {
    std::vector<Camera*> ordered = cameras_;
    // Sorts a copy, so cameras_ keeps the order of enabling that decides between equal depths.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return ordered;
}

namespace {

// The sphere reaches inside the view of this view-projection matrix (its six planes).
bool SphereInView(const Mat4& m, const Vec3& centre, float radius) {
    // glm stores columns first, so each row is gathered across the four columns. Adding a row to
    // the last one, or subtracting it, gives a plane whose positive side faces into the view.
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    for (const Vec4& plane :
         {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2}) {
        const float length = glm::length(Vec3(plane));
        // Dividing by the length turns the result into a distance. At -2, a sphere of radius 1.5
        // is out and one of radius 3 stays. One near a corner may pass although it is outside,
        // which only costs drawing.
        if (length > 0 && (glm::dot(Vec3(plane), centre) + plane.w) / length < -radius)
            return false;
    }
    return true;
}

}  // namespace

// Appends to `out` without clearing it. A burst without particles is skipped and not counted as
// left out.
int RenderSystem::CollectParticles(std::vector<InstanceData>& out,
                                   const std::vector<Mat4>& views) const {
    int left = 0;
    for (const ParticleBurst* burst : bursts_) {
        if (burst->particles().empty()) continue;
        if (!views.empty() && std::none_of(views.begin(), views.end(), [&](const Mat4& view) {
                return SphereInView(view, burst->boundsCentre(), burst->boundsRadius());
            })) {
            ++left;
            continue;
        }
        for (const Particle& p : burst->particles()) {
            // Applied from right to left: the cube is scaled and spun about its own centre, then
            // carried to its place.
            Mat4 model = glm::translate(Mat4(1), p.position) * glm::mat4_cast(p.spin) *
                         glm::scale(Mat4(1), Vec3(burst->SizeOf(p)));
            out.push_back(InstanceData{model, burst->ColorOf(p)});
        }
    }
    return left;
}

}  // namespace engine
