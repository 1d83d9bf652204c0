#include "engine/render/RenderSystem.h"

#include <algorithm>

#include <glm/ext/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleBurst.h"

namespace engine {

namespace {

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

RenderSystem::RenderSystem(World& world) : world_(world) {}

void RenderSystem::Add(MeshRenderer& renderer) {
    if (renderer.system_ == this) return;
    renderer.system_ = this;
    renderer.index_ = renderers_.size();
    renderers_.push_back(&renderer);
    Place(renderer, KeyOf(renderer));
}

void RenderSystem::Remove(MeshRenderer& renderer) {
    if (renderer.system_ != this) return;
    TakeOut(renderer);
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

BatchKey RenderSystem::KeyOf(const MeshRenderer& renderer) {
    BatchKey key;
    key.mesh = renderer.mesh;
    key.castShadows = renderer.castShadows;
    key.transparent = renderer.color.a < 1;
    if (!renderer.texture.empty()) {
        auto it = std::find(textureNames_.begin(), textureNames_.end(), renderer.texture);
        key.texture = static_cast<int>(it - textureNames_.begin());
        if (it == textureNames_.end()) textureNames_.push_back(renderer.texture);
    }
    return key;
}

int RenderSystem::BatchFor(const BatchKey& key) {
    for (std::size_t i = 0; i < batches_.size(); ++i) {
        if (batches_[i].key == key) return static_cast<int>(i);
    }
    batches_.push_back(Batch{key, {}, {}, 0});
    return static_cast<int>(batches_.size() - 1);
}

void RenderSystem::Place(MeshRenderer& renderer, const BatchKey& key) {
    int index = BatchFor(key);
    Batch& batch = batches_[static_cast<std::size_t>(index)];
    renderer.batch_ = index;
    renderer.slot_ = batch.instances.size();
    batch.instances.emplace_back();
    batch.owners.push_back(&renderer);
    renderer.written_ = false;
    Write(renderer);
}

void RenderSystem::TakeOut(MeshRenderer& renderer) {
    Batch& batch = batches_[static_cast<std::size_t>(renderer.batch_)];
    std::size_t slot = renderer.slot_;
    batch.instances[slot] = batch.instances.back();
    batch.owners[slot] = batch.owners.back();
    batch.owners[slot]->slot_ = slot;
    batch.instances.pop_back();
    batch.owners.pop_back();
    ++batch.revision;
    renderer.batch_ = -1;
}

void RenderSystem::Write(MeshRenderer& renderer) {
    const Transform& t = renderer.transform();
    Batch& batch = batches_[static_cast<std::size_t>(renderer.batch_)];
    batch.instances[renderer.slot_] = InstanceData{t.localToWorld(), renderer.color};
    ++batch.revision;
    renderer.seenVersion_ = t.version();
    renderer.seenColor_ = renderer.color;
    renderer.written_ = true;
    ++lastRewrites_;
}

void RenderSystem::Sync() {
    lastRewrites_ = 0;
    for (MeshRenderer* renderer : renderers_) {
        const BatchKey& current = batches_[static_cast<std::size_t>(renderer->batch_)].key;
        BatchKey key = KeyOf(*renderer);
        if (!(key == current)) {
            TakeOut(*renderer);
            Place(*renderer, key);
            continue;
        }
        if (renderer->transform().version() != renderer->seenVersion_ ||
            !(renderer->color == renderer->seenColor_) || !renderer->written_) {
            Write(*renderer);
        }
    }
}

std::vector<Camera*> RenderSystem::CamerasInDrawOrder() const {
    std::vector<Camera*> ordered = cameras_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return ordered;
}

void RenderSystem::CollectParticles(std::vector<InstanceData>& out) const {
    for (const ParticleBurst* burst : bursts_) {
        for (const Particle& p : burst->particles()) {
            Mat4 model = glm::translate(Mat4(1), p.position) * glm::mat4_cast(p.spin) *
                         glm::scale(Mat4(1), Vec3(burst->SizeOf(p)));
            out.push_back(InstanceData{model, burst->ColorOf(p)});
        }
    }
}

}  // namespace engine
