#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/render/OcclusionBuffer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"
#include "engine/render/SkyPainter.h"

namespace engine {

class Camera;
class Light;

// Draws a RenderSystem's scene with OpenGL 3.3 (GLES 3.0 shaders): the five primitive meshes
// built in code, each batch in one instanced call per camera and level of detail, one
// directional light with ambient light and a shadow map, then the particles. Each pass tests
// every instance's bounding sphere against its view on the CPU and sends only those inside;
// round shapes are drawn as finely as their size on screen needs. The shadow map of the casters
// that stand still is kept until they, the light or the shadow's view change; moving casters are
// drawn over a copy of it each frame. Needs a current GL context for its whole life; it sends a
// pass's instances of a batch again only when the batch or the instances chosen changed.
// Camera passes also leave out instances hidden behind the largest opaque boxes in view (see
// OcclusionBuffer); shadow passes do not, as a caster hidden from the camera may still throw a
// shadow that shows.
class Renderer {
public:
    Renderer(Log& log, std::filesystem::path assetsDir, int shadowMapSize = 2048);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Brings the scene's batches up to date and draws every enabled camera into `target`, but
    // for those a later "SolidColor" camera paints over. Without a camera the picture is
    // cleared to dark grey.
    RenderStats Render(RenderSystem& scene, RenderTarget& target);
    // On by default; off draws everything in view, for comparing pictures and costs.
    void SetOcclusionCulling(bool on) { occlusionCulling_ = on; }
    // Off by default; on, the GPU is waited for around the shadow pass, so that its cost shows
    // apart in RenderStats::shadowSeconds (benchmarks, with a driver that draws on this thread).
    void SetPassTiming(bool on) { passTiming_ = on; }
    // Off by default; on, the shadow map is placed afresh for each frame's view and every pixel
    // takes four shadow samples, however far: the reference the cheaper pictures are held to.
    void SetExactShadows(bool on) { exactShadows_ = on; }
    // How coarse the camera passes may draw (DisplaySettings::outlineTolerance and
    // smallestOnScreen, in the picture's pixels); shadow passes keep one texel. What is left out
    // for its size counts in RenderStats::culled.
    void SetDetail(float outlineTolerance, float smallestOnScreen);

private:
    // One primitive at one level of detail, with the vertex array that draws it; the
    // instance attributes point into whichever buffer a draw uses.
    struct Mesh {
        GlBuffer vertices;
        GlBuffer indices;
        GLsizei indexCount = 0;
        GlVertexArray vertexArray;
    };
    // The instances of one batch that one pass draws at one level of detail, and the GPU copy
    // of them, sent again only when the batch or the choice changed.
    struct DrawList {
        std::vector<std::uint32_t> slots;            // this frame's choice, in batch order
        std::vector<std::uint32_t> sent;             // what `buffer` holds
        std::uint64_t revision = ~std::uint64_t{0};  // the batch revision `buffer` holds
        GlBuffer buffer;
        GLsizei count = 0;
    };
    using LevelLists = std::array<DrawList, kPrimitiveDetailLevels>;
    // A pass's draw lists, by batch.
    struct Pass {
        std::vector<LevelLists> batches;
    };
    struct ShadowView {
        Mat4 viewProjection{1};
        float texelSize = 0;  // metres a shadow-map texel covers
        bool enabled = false;
    };
    // Which instances a pass takes, and how it sees them.
    struct Selection {
        enum class Casters { None, Still, Moving } casters = Casters::None;
        Mat4 viewProjection{1};      // instances outside it are left out
        Vec3 eye{0};                 // camera passes: detail by distance from here
        float pixelsPerRadian = 0;   // camera passes: pixels per radian at the picture's centre
        float outlineTolerance = 1;  // pixels or texels a round outline may be off by
        float smallestDiameter = 0;  // camera passes: pixels; smaller instances are left out
        float unitsPerPixel = 0;     // shadow passes: metres per shadow-map texel
        const OcclusionBuffer* occlusion = nullptr;  // camera passes: what hides instances
    };

    void BuildMeshes();
    void BuildShadowMaps();
    // Instance attributes from instance `first` of `buffer` on.
    void PointInstances(GLuint buffer, GLsizei first = 0) const;
    void DrawMesh(const Mesh& mesh, GLuint buffer, GLsizei count, GLsizei first = 0) const;
    const Mesh& MeshOf(PrimitiveMesh mesh, int detail) const;
    void Upload(GlBuffer& buffer, const InstanceData* instances, std::size_t count) const;
    GLuint TextureFor(const RenderSystem& scene, int id);
    // Where the shadow map lies: it stays put while the view it must cover is inside it.
    ShadowView FitShadow(const Camera& camera, const Light& light);
    int DetailFor(PrimitiveMesh mesh, const InstanceBounds& bounds, const Selection& how) const;
    static bool LooksSmallerThan(const InstanceBounds& bounds, const Selection& how);
    // Draws the opaque boxes that look largest from the camera into the occlusion buffer.
    void DrawOccluders(const RenderSystem& scene, const Camera& camera, const Mat4& viewProjection,
                       float tanHalfHeight);
    void SortNearestFirst(const Batch& batch, const Vec3& eye, std::vector<std::uint32_t>& slots);
    // Fills `pass` with the instances `how` takes; returns how many it took.
    int Gather(const RenderSystem& scene, Pass& pass, const Selection& how, RenderStats& stats);
    // Draws instances [from, to) of the pass, counting all its lists one after the other.
    int DrawShadowPass(const RenderSystem& scene, const Pass& pass, std::size_t from,
                       std::size_t to);
    // One frame's part of the map drawn ahead (see NextMap).
    void DrawNextShadowPart(const RenderSystem& scene, RenderStats& stats);
    Mat4 ShadowViewAt(const Vec3& centreInLight, const Vec3& direction, float radius) const;
    // The shadow map the camera passes read: the kept one of still casters, with the moving
    // ones drawn over a copy of it.
    GLuint DrawShadows(RenderSystem& scene, const ShadowView& shadow, RenderStats& stats);
    // Index in `cameras` (in draw order) of the first camera whose picture shows.
    static std::size_t FirstCameraShown(const std::vector<Camera*>& cameras);
    void DrawCamera(RenderSystem& scene, Camera& camera, Pass& pass, const ShadowView& shadow,
                    GLuint shadowMap, bool first, RenderStats& stats);

    Log& log_;
    std::filesystem::path assetsDir_;
    float outlineTolerance_ = 1;
    float smallestOnScreen_ = 0;
    int shadowMapSize_;
    std::unique_ptr<ShaderProgram> litShader_;
    std::unique_ptr<ShaderProgram> shadowShader_;
    std::unique_ptr<SkyPainter> skyPainter_;
    std::array<std::array<Mesh, kPrimitiveDetailLevels>, kPrimitiveMeshCount> meshes_;
    const RenderSystem* batchesOf_ = nullptr;  // the scene the passes below belong to
    Pass stillCasters_;
    Pass movingCasters_;
    Pass nextCasters_;
    std::vector<Pass> cameraPasses_;           // by camera in draw order
    std::vector<std::uint8_t> sentThisFrame_;  // by batch
    GlBuffer particles_;
    GLsizei particleCount_ = 0;
    std::vector<InstanceData> particleInstances_;
    std::vector<Mat4> particleViews_;  // the shown cameras' view-projections, this frame
    std::vector<InstanceData> scratch_;
    std::vector<std::pair<float, std::uint32_t>> order_;  // squared distance, slot
    bool occlusionCulling_ = true;
    bool passTiming_ = false;
    bool exactShadows_ = false;
    OcclusionBuffer occlusion_;
    struct Candidate {
        float size;  // bounding radius over distance
        std::uint32_t batch, slot;
    };
    std::vector<Candidate> occluderCandidates_;
    GlTexture white_;
    std::vector<GlTexture> textures_;  // by texture id; 0 until loaded
    std::vector<bool> textureTried_;
    // Still casters only, drawn again when they, the light or the shadow view change.
    GlTexture stillShadowMap_;
    GlFramebuffer stillShadowFramebuffer_;
    bool stillShadowValid_ = false;
    Mat4 stillShadowView_{1};
    // Where the shadow map was last placed: its centre in the light's axes, for this light
    // direction and radius.
    bool shadowPlaced_ = false;
    Vec3 shadowCentre_{0};
    Vec3 shadowDirection_{0};
    float shadowRadius_ = 0;
    std::uint64_t stillShadowRevision_ = 0;
    // The still casters' map for where the view is heading, drawn a part a frame while the view
    // nears the edge of the kept one; it takes over when done, unless the view went elsewhere
    // or a still caster changed meanwhile.
    struct NextMap {
        enum class State { Idle, Start, Drawing, Ready } state = State::Idle;
        Vec3 centre{0};  // in the light's axes
        Mat4 viewProjection{1};
        std::uint64_t revision = 0;  // of the still casters it holds
        std::size_t drawn = 0, total = 0;
    };
    NextMap next_;
    GlTexture nextShadowMap_;
    GlFramebuffer nextShadowFramebuffer_;
    // A copy of the still one with the moving casters over it.
    GlTexture shadowMap_;
    GlFramebuffer shadowFramebuffer_;
};

}  // namespace engine
