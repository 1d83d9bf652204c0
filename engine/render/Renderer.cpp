#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"

namespace engine {

namespace {

// Attribute slots shared by both programs: the mesh's vertex, then the instance's matrix (four
// columns) and colour.
constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kModel = 3, kColor = 7;

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalBias;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPosition;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Normals of a rotated and scaled mesh: rotation times inverse scale, without an inverse.
    mat3 m = mat3(model);
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(scale2, vec3(1e-8)));
    vUv = aUv;
    vColor = aColor;
    vec3 n = normalize(vNormal);
    vShadowPosition = uLightViewProjection * vec4(world.xyz + n * uNormalBias, 1.0);
    gl_Position = uViewProjection * world;
}
)";

const char* kLitFragment = R"(
precision highp float;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPosition;
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform int uUnlit;
layout(location = 0) out vec4 fragColor;

float Sunlight() {
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z));
    return mix(1.0, lit * 0.25, uShadowStrength);
}

void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    if (uUnlit == 1) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    float sun = diffuse > 0.0 ? diffuse * Sunlight() : 0.0;
    fragColor = vec4(base.rgb * (uAmbient + uLightColor * sun), base.a);
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) *
                  vec4(aPosition, 1.0);
}
)";

const char* kShadowFragment = R"(
precision highp float;
void main() {}
)";

// Without a light in the scene, surfaces still show in a plain grey light.
const Vec3 kAmbientWithoutLight(0.75f, 0.75f, 0.75f);
const Color kNoCameraColor{0.1f, 0.1f, 0.1f, 1};
// Casters this far outside the shadowed sphere (tall buildings) still throw their shadow in.
constexpr float kShadowCasterMargin = 100;

Vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

void SetMatrix(GLint location, const Mat4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

Renderer::Renderer(Log& log, std::filesystem::path assetsDir, int shadowMapSize)
    : log_(log), assetsDir_(std::move(assetsDir)), shadowMapSize_(std::max(shadowMapSize, 16)) {
    litShader_ = std::make_unique<ShaderProgram>("lit", kLitVertex, kLitFragment);
    shadowShader_ = std::make_unique<ShaderProgram>("shadow", kShadowVertex, kShadowFragment);
    BuildMeshes();
    BuildShadowMap();
    white_ = MakeTexture();
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    particles_ = MakeGpuBatch(PrimitiveMesh::Box);
}

Renderer::~Renderer() = default;

void Renderer::BuildMeshes() {
    for (int i = 0; i < kPrimitiveMeshCount; ++i) {
        MeshData data = MakePrimitive(static_cast<PrimitiveMesh>(i));
        Mesh& mesh = meshes_[static_cast<std::size_t>(i)];
        mesh.vertices = MakeBuffer();
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.get());
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        mesh.indices = MakeBuffer();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Renderer::BuildShadowMap() {
    shadowMap_ = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize_, shadowMapSize_, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowFramebuffer_ = MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.get(), 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Renderer::GpuBatch Renderer::MakeGpuBatch(PrimitiveMesh meshKind) const {
    const Mesh& mesh = meshes_[static_cast<std::size_t>(meshKind)];
    GpuBatch gpu;
    gpu.vertexArray = MakeVertexArray();
    gpu.instances = MakeBuffer();
    glBindVertexArray(gpu.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.get());
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.get());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.instances.get());
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(kModel + column);
        glVertexAttribPointer(
            kModel + column, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
            reinterpret_cast<const void*>(offsetof(InstanceData, model) + column * sizeof(Vec4)));
        glVertexAttribDivisor(kModel + column, 1);
    }
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<const void*>(offsetof(InstanceData, color)));
    glVertexAttribDivisor(kColor, 1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return gpu;
}

void Renderer::Upload(GpuBatch& gpu, const std::vector<InstanceData>& instances) const {
    glBindBuffer(GL_ARRAY_BUFFER, gpu.instances.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                 instances.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    gpu.count = static_cast<GLsizei>(instances.size());
}

GLuint Renderer::TextureFor(const RenderSystem& scene, int id) {
    if (id == 0) return white_.get();
    auto index = static_cast<std::size_t>(id);
    if (textures_.size() <= index) {
        textures_.resize(static_cast<std::size_t>(scene.textureCount()));
        textureTried_.resize(textures_.size(), false);
    }
    if (!textureTried_[index]) {
        textureTried_[index] = true;
        const std::string& name = scene.TextureName(id);
        std::filesystem::path file = assetsDir_ / "textures" / (name + ".png");
        std::string error;
        std::optional<Picture> image;
        if (std::filesystem::exists(file)) {
            image = LoadImageFile(file, error);
        } else {
            error = "no such file";
        }
        if (!image) {
            log_.Warning("texture \"" + name + "\" (" + file.string() + "): " + error +
                         "; drawing its colour only");
        } else {
            GlTexture texture = MakeTexture();
            glBindTexture(GL_TEXTURE_2D, texture.get());
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image->rgba.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            textures_[index] = std::move(texture);
        }
    }
    return textures_[index] ? textures_[index].get() : white_.get();
}

Renderer::ShadowView Renderer::FitShadow(const Camera& camera, const Light& light) const {
    ShadowView shadow;
    float distance = std::min(light.shadowDistance, camera.farClipPlane);
    if (!light.shadows || light.intensity <= 0 || distance <= 0) return shadow;
    // The sphere around the part of the view that gets shadows, from the camera to `distance`.
    float tanHalf = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    float halfHeight = distance * tanHalf;
    float halfWidth = halfHeight * camera.aspect();
    float radius =
        std::sqrt(distance * distance * 0.25f + halfWidth * halfWidth + halfHeight * halfHeight);
    const Transform& eye = camera.transform();
    Vec3 centre = eye.position() + eye.rotation() * kForward * (distance * 0.5f);
    Vec3 direction = light.direction();
    Vec3 up = std::abs(direction.y) > 0.99f ? kForward : kUp;
    float back = radius + kShadowCasterMargin;
    Mat4 view = glm::lookAtLH(centre - direction * back, centre, up);
    Mat4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, back + radius);
    // Moving the picture only by whole shadow-map texels keeps shadow edges still as the camera
    // moves.
    Vec4 origin = projection * view * Vec4(0, 0, 0, 1);
    float half = static_cast<float>(shadowMapSize_) * 0.5f;
    Vec2 texels(origin.x * half, origin.y * half);
    Vec2 snap = (glm::round(texels) - texels) / half;
    projection[3][0] += snap.x;
    projection[3][1] += snap.y;
    shadow.viewProjection = projection * view;
    shadow.texelSize = 2 * radius / static_cast<float>(shadowMapSize_);
    shadow.enabled = true;
    return shadow;
}

void Renderer::DrawShadows(const RenderSystem& scene, const ShadowView& shadow,
                           RenderStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
    glViewport(0, 0, shadowMapSize_, shadowMapSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Only the sides facing the light throw shadows; the others would cost as much again.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    shadowShader_->Use();
    SetMatrix(shadowShader_->Uniform("uLightViewProjection"), shadow.viewProjection);
    const std::vector<Batch>& batches = scene.batches();
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const GpuBatch& gpu = gpuBatches_[i];
        if (gpu.count == 0 || !batches[i].key.castShadows || batches[i].key.transparent) continue;
        const Mesh& mesh = meshes_[static_cast<std::size_t>(batches[i].key.mesh)];
        glBindVertexArray(gpu.vertexArray.get());
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, gpu.count);
        ++stats.shadowDrawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::DrawCamera(RenderSystem& scene, Camera& camera, const ShadowView& shadow, bool first,
                          RenderStats& stats) {
    if (first) {
        const Color& c = camera.clearColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);

    const ShaderProgram& shader = *litShader_;
    shader.Use();
    SetMatrix(shader.Uniform("uViewProjection"), camera.projectionMatrix() * camera.viewMatrix());
    SetMatrix(shader.Uniform("uLightViewProjection"), shadow.viewProjection);
    glUniform1i(shader.Uniform("uTexture"), 0);
    glUniform1i(shader.Uniform("uShadowMap"), 1);
    glUniform1i(shader.Uniform("uUnlit"), 0);
    Vec3 ambient = kAmbientWithoutLight, lightColor(0), direction(0, -1, 0);
    if (const Light* light = scene.light()) {
        ambient = Rgb(light->ambientColor);
        lightColor = Rgb(light->color) * std::max(light->intensity, 0.0f);
        direction = light->direction();
    }
    glUniform3fv(shader.Uniform("uAmbient"), 1, glm::value_ptr(ambient));
    glUniform3fv(shader.Uniform("uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform3fv(shader.Uniform("uLightDirection"), 1, glm::value_ptr(direction));
    glUniform1f(shader.Uniform("uShadowStrength"), shadow.enabled ? 1.0f : 0.0f);
    // A texel and a half along the normal, so a lit surface does not shadow itself.
    glUniform1f(shader.Uniform("uNormalBias"), shadow.texelSize * 1.5f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
    glActiveTexture(GL_TEXTURE0);

    const std::vector<Batch>& batches = scene.batches();
    auto draw = [&](const GpuBatch& gpu, PrimitiveMesh meshKind) {
        glBindVertexArray(gpu.vertexArray.get());
        glDrawElementsInstanced(GL_TRIANGLES,
                                meshes_[static_cast<std::size_t>(meshKind)].indexCount,
                                GL_UNSIGNED_INT, nullptr, gpu.count);
        ++stats.drawCalls;
    };
    auto drawBatches = [&](bool transparent) {
        for (std::size_t i = 0; i < batches.size(); ++i) {
            if (gpuBatches_[i].count == 0 || batches[i].key.transparent != transparent) continue;
            glBindTexture(GL_TEXTURE_2D, TextureFor(scene, batches[i].key.texture));
            draw(gpuBatches_[i], batches[i].key.mesh);
        }
    };
    drawBatches(false);
    // See-through things last, blended over what is behind them, writing no depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (particles_.count > 0) {
        glUniform1i(shader.Uniform("uUnlit"), 1);
        glBindTexture(GL_TEXTURE_2D, white_.get());
        draw(particles_, PrimitiveMesh::Box);
        glUniform1i(shader.Uniform("uUnlit"), 0);
    }
    drawBatches(true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

RenderStats Renderer::Render(RenderSystem& scene, RenderTarget& target) {
    RenderStats stats;
    scene.Sync();
    const std::vector<Batch>& batches = scene.batches();
    if (&scene != batchesOf_ || batches.size() < gpuBatches_.size()) {
        gpuBatches_.clear();
        batchesOf_ = &scene;
    }
    while (gpuBatches_.size() < batches.size())
        gpuBatches_.push_back(MakeGpuBatch(batches[gpuBatches_.size()].key.mesh));
    for (std::size_t i = 0; i < batches.size(); ++i) {
        GpuBatch& gpu = gpuBatches_[i];
        if (gpu.revision != batches[i].revision) {
            Upload(gpu, batches[i].instances);
            gpu.revision = batches[i].revision;
            ++stats.uploads;
        }
        if (gpu.count > 0) {
            ++stats.batches;
            stats.instances += gpu.count;
        }
    }
    particleInstances_.clear();
    scene.CollectParticles(particleInstances_);
    if (!particleInstances_.empty() || particles_.count > 0) Upload(particles_, particleInstances_);
    if (particles_.count > 0) {
        ++stats.batches;
        stats.instances += particles_.count;
    }

    std::vector<Camera*> cameras = scene.CamerasInDrawOrder();
    if (cameras.empty()) {
        target.Bind();
        glClearColor(kNoCameraColor.r, kNoCameraColor.g, kNoCameraColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return stats;
    }
    for (Camera* camera : cameras)
        camera->SetPixelSize(target.width(), target.height());
    ShadowView shadow;
    if (const Light* light = scene.light()) shadow = FitShadow(*cameras.front(), *light);
    if (shadow.enabled) DrawShadows(scene, shadow, stats);
    target.Bind();
    for (std::size_t i = 0; i < cameras.size(); ++i)
        DrawCamera(scene, *cameras[i], shadow, i == 0, stats);
    return stats;
}

}  // namespace engine
