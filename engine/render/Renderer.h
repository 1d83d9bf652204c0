#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"

namespace engine {

class Camera;
class Light;

// Draws a RenderSystem's scene with OpenGL 3.3 (GLES 3.0 shaders): the five primitive meshes
// built in code, each batch in one instanced call per camera, one directional light with
// ambient light and a shadow map, then the particles. Needs a current GL context for its whole
// life; it keeps its GPU copy of each batch and re-uploads a batch only when it changed.
class Renderer {
public:
    Renderer(Log& log, std::filesystem::path assetsDir, int shadowMapSize = 2048);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Brings the scene's batches up to date and draws every enabled camera into `target`.
    // Without a camera the picture is cleared to dark grey.
    RenderStats Render(RenderSystem& scene, RenderTarget& target);

private:
    struct Mesh {
        GlBuffer vertices;
        GlBuffer indices;
        GLsizei indexCount = 0;
    };
    // The GPU side of one batch: its instance buffer and the vertex array that joins it to the
    // mesh.
    struct GpuBatch {
        GlVertexArray vertexArray;
        GlBuffer instances;
        std::uint64_t revision = ~std::uint64_t{0};
        GLsizei count = 0;
    };
    struct ShadowView {
        Mat4 viewProjection{1};
        float texelSize = 0;  // metres a shadow-map texel covers
        bool enabled = false;
    };

    void BuildMeshes();
    void BuildShadowMap();
    GpuBatch MakeGpuBatch(PrimitiveMesh mesh) const;
    void Upload(GpuBatch& gpu, const std::vector<InstanceData>& instances) const;
    GLuint TextureFor(const RenderSystem& scene, int id);
    ShadowView FitShadow(const Camera& camera, const Light& light) const;
    void DrawShadows(const RenderSystem& scene, const ShadowView& shadow, RenderStats& stats);
    void DrawCamera(RenderSystem& scene, Camera& camera, const ShadowView& shadow, bool first,
                    RenderStats& stats);

    Log& log_;
    std::filesystem::path assetsDir_;
    int shadowMapSize_;
    std::unique_ptr<ShaderProgram> litShader_;
    std::unique_ptr<ShaderProgram> shadowShader_;
    std::array<Mesh, kPrimitiveMeshCount> meshes_;
    const RenderSystem* batchesOf_ = nullptr;  // the scene the GPU batches below belong to
    std::vector<GpuBatch> gpuBatches_;
    GpuBatch particles_;
    std::vector<InstanceData> particleInstances_;
    GlTexture white_;
    std::vector<GlTexture> textures_;  // by texture id; 0 until loaded
    std::vector<bool> textureTried_;
    GlTexture shadowMap_;
    GlFramebuffer shadowFramebuffer_;
};

}  // namespace engine
