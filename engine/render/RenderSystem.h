#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

class Camera;
class Light;
class ParticleBurst;
class Sky;
class Transform;
class World;

// What one instance of a batch needs on the GPU: its model matrix and its colour.
struct InstanceData {
    Mat4 model{1};
    Color color;
};

// Renderers that share a mesh, a texture and how they are drawn go into one batch, drawn with
// one instanced call. Colour travels with each instance, so props of many colours still share
// a batch.
struct BatchKey {
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    int texture = 0;  // 0: none; else an id from RenderSystem::TextureName
    bool castShadows = true;
    bool transparent = false;
    friend bool operator==(const BatchKey&, const BatchKey&) = default;
};

// The sphere round an instance in world space, for culling it against a view on the CPU.
struct InstanceBounds {
    Vec3 centre{0};
    float radius = 0;       // metres
    float roundRadius = 0;  // metres; of the round part of a sphere, cylinder or capsule
};

struct Batch {
    BatchKey key;
    std::vector<InstanceData> instances;
    std::vector<InstanceBounds> bounds;  // bounds[i] holds instances[i]
    std::vector<std::uint8_t> moving;    // 1 when instances[i] moved lately (see Sync)
    std::vector<MeshRenderer*> owners;   // owners[i] drew instances[i]
    // Raised whenever `instances` changes, so the renderer re-uploads only changed batches.
    std::uint64_t revision = 0;
};

// Counted by the renderer for one frame.
struct RenderStats {
    int drawCalls = 0;        // scene draw calls of the camera passes (one per batch per camera)
    int shadowDrawCalls = 0;  // draw calls of the shadow pass
    int batches = 0;          // batches with at least one instance
    int instances = 0;        // mesh instances in the batches, and particles drawn
    int culled = 0;           // mesh instances left out of the camera passes, outside the view
    int occluded = 0;         // mesh instances left out of the camera passes, hidden behind others
    int occluders = 0;        // boxes drawn into the camera passes' occlusion buffers
    int shadowCasters = 0;    // instances drawn into the shadow map this frame
    int uploads = 0;          // batches whose instances were sent to the GPU this frame
    int uiDrawCalls = 0;
    double shadowSeconds = 0;  // with pass timing on: the shadow pass's processor time
};

// The scene as the renderer sees it: the enabled renderers of objects active in the hierarchy
// (they join when enabled and leave when disabled), grouped into batches, with their cameras,
// their light and their particle bursts. It keeps each object's instance data and rewrites it
// only when the object moved (it reads its own moved list of the scene, which also lists what
// physics wrote back and the children of whatever moved) or the renderer was changed through
// its setters: still objects cost nothing per frame. It needs no GPU, so headless runs and
// tests can have one.
class RenderSystem {
public:
    explicit RenderSystem(World& world);
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(Light& light);
    void Remove(Light& light);
    void Add(ParticleBurst& burst);
    void Remove(ParticleBurst& burst);
    void Add(Sky& sky);
    void Remove(Sky& sky);
    // A renderer's mesh, colour, texture or shadows changed (its setters call this).
    void Changed(MeshRenderer& renderer);

    // Brings the batches up to date: moves renderers whose mesh, texture or flags changed, and
    // rewrites the instances whose transform or colour changed. Visits only the renderers
    // changed and the objects moved since the last Sync.
    void Sync();
    // Instances rewritten by the last Sync.
    std::size_t lastRewrites() const { return lastRewrites_; }
    // Raised whenever the shadow casters that stand still change: one is added, removed,
    // changes how it is drawn, starts moving or settles. The renderer keeps their shadow map
    // while it stays the same, and draws the moving casters over it each frame.
    std::uint64_t staticCasterRevision() const { return staticCasterRevision_; }
    // Casters that have rested a while join the still ones only when the renderer draws their
    // map again anyway (it calls this first), or after resting long: a car waiting at a
    // crossing then costs no drawing of the whole map when it stops, nor when it drives on.
    void SettleResting();

    const std::vector<Batch>& batches() const { return batches_; }
    std::size_t rendererCount() const { return renderers_.size(); }
    // Enabled cameras, lowest depth first (in the order they were enabled at equal depth).
    std::vector<Camera*> CamerasInDrawOrder() const;
    // The first light enabled, or nullptr.
    Light* light() const { return lights_.empty() ? nullptr : lights_.front(); }
    // The first sky enabled, or nullptr: cameras then clear to their plain colour.
    const Sky* sky() const { return skies_.empty() ? nullptr : skies_.front(); }
    // Every live particle as a cube instance, but for bursts whose sphere is outside all of
    // `views` (view-projection matrices; none given: nothing is left out). Returns how many
    // bursts were left out.
    int CollectParticles(std::vector<InstanceData>& out, const std::vector<Mat4>& views = {}) const;

    // Names of the textures that batch keys refer to; id 0 is the empty name.
    const std::string& TextureName(int id) const { return textureNames_.at(id); }
    int textureCount() const { return static_cast<int>(textureNames_.size()); }

private:
    BatchKey KeyOf(const MeshRenderer& renderer);
    int BatchFor(const BatchKey& key);
    void Place(MeshRenderer& renderer, const BatchKey& key);
    void TakeOut(MeshRenderer& renderer);
    // Brings one renderer's instance up to date, if it changed or moved.
    void Refresh(MeshRenderer& renderer);
    void Write(MeshRenderer& renderer);
    void StartMoving(MeshRenderer& renderer);
    // Settles the casters resting at least `frames` Syncs.
    void SettleStill(std::uint64_t frames);
    bool CastsShadow(const MeshRenderer& renderer) const;

    World& world_;
    int movedReader_;  // ours of the scenes' moved lists
    std::vector<MeshRenderer*> renderers_;
    std::unordered_multimap<const Transform*, MeshRenderer*> byTransform_;
    std::vector<MeshRenderer*> changed_;  // renderers changed since the last Sync
    std::vector<Transform*> movedScratch_;
    std::vector<Batch> batches_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleBurst*> bursts_;
    std::vector<Sky*> skies_;
    std::vector<std::string> textureNames_{""};
    std::size_t lastRewrites_ = 0;
    std::uint64_t frame_ = 0;            // Syncs so far
    std::vector<MeshRenderer*> moving_;  // renderers whose object moved lately
    std::uint64_t staticCasterRevision_ = 0;
};

}  // namespace engine
