// Index: the GLSL sources and small helpers (frustum, matrices) at the top; BuildMeshes and
// BuildShadowMaps; instance buffers, mesh lookup and textures; FitShadow (the sun's shadow
// box); DrawShadowPass; FirstCameraShown and the scene pass; Render, the frame in order.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <limits>
#include <string>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/render/Sky.h"

namespace engine {

namespace {

// Attribute slots shared by both programs: the mesh's vertex, then the instance's matrix (four
// columns) and colour.
constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kModel = 3, kColor = 7;

// The model matrix arrives as four columns, one per attribute slot. The normal is divided by the
// squared scale and then multiplied by the matrix, which leaves one division by the scale: with a
// scale of 2 along x, the x part becomes n / 4 * 2 = n / 2. The floor of 1e-8 avoids a division by
// zero for a flattened axis. The shadow lookup position is moved along the normal in world space,
// while the drawn position is not.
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

// Sunlight maps clip space from -1..1 to 0..1 and treats points outside the map as lit. The
// inverse of gl_FragCoord.w is the depth from the eye in a perspective view, which picks between
// one sample and four. The four lie half a texel to each side and are averaged. A strength of 0
// gives full light whatever the map holds. Faces turned away from the sun skip the lookup, and
// ambient light is added regardless of shadow.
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
uniform int uTextured;
uniform float uSoftShadowDepth;  // metres from the eye, beyond which shadows take one sample
layout(location = 0) out vec4 fragColor;

float Sunlight() {
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Far off, a pixel spans half a shadow-map texel or more: one filtered sample is as smooth.
    if (1.0 / gl_FragCoord.w > uSoftShadowDepth) {
        return mix(1.0, texture(uShadowMap, p), uShadowStrength);
    }
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z));
    return mix(1.0, lit * 0.25, uShadowStrength);
}

void main() {
    vec4 base = uTextured == 1 ? vColor * texture(uTexture, vUv) : vColor;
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

// This reads the same slots for position and matrix as the lit program, so both can draw from the
// same vertex arrays. The slots for normal, texture coordinate and colour are simply not read.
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

// Nothing is written here because the shadow framebuffers have no colour attachment; the depth
// comes from the rasteriser.
const char* kShadowFragment = R"(
precision highp float;
void main() {}
)";

// Without a light in the scene, surfaces still show in a plain grey light.
const Vec3 kAmbientWithoutLight(0.75f, 0.75f, 0.75f);
const Color kNoCameraColor{0.1f, 0.1f, 0.1f, 1};
// Casters this far outside the shadowed sphere (tall buildings) still throw their shadow in.
constexpr float kShadowCasterMargin = 100;
// The shadow map reaches this share of its radius beyond what the view needs: the camera moves
// and turns that far before the map of still casters must be drawn again from a new place. The
// map has as many more texels across, so they stay as fine as a tightly fitted map's.
constexpr float kShadowSlack = 0.125f;
// The map for where the view is heading is drawn ahead over this many frames.
constexpr std::size_t kNextShadowFrames = 8;
// The largest size_t, passed as the end of a range: DrawShadowPass takes the smaller of it and a
// list's end, so the lists are drawn whole.
constexpr std::size_t kAllInstances = ~std::size_t{0};
// Round shapes are drawn at the coarsest level whose faces stay within this many pixels (or
// shadow-map texels) of the true outline, unless the display settings allow more.
constexpr float kOutlineTolerance = 1;
// The occlusion buffer: this many pixels across (its height follows the camera's aspect), drawn
// from at most kMaxOccluders opaque boxes, the largest on screen first, none smaller than
// kMinOccluderSize (bounding radius over distance).
constexpr int kOcclusionWidth = 256;
constexpr std::size_t kMaxOccluders = 32;
// A box with a bounding radius of 1 is considered up to a distance of 25, as 1 / 25 = 0.04.
constexpr float kMinOccluderSize = 0.04f;

// Half the size of each primitive's bounding box, along its own axes.
Vec3 HalfExtents(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Cylinder:
        case PrimitiveMesh::Capsule:
            return {0.5f, 1, 0.5f};
        // The plane is 10 by 10 units before scaling and has no thickness.
        case PrimitiveMesh::Plane:
            return {5, 0, 5};
        case PrimitiveMesh::Box:
        case PrimitiveMesh::Sphere:
            break;
    }
    return {0.5f, 0.5f, 0.5f};
}

// The six planes of a view, pointing inwards, from its view-projection matrix.
struct Frustum {
    // Normal in xyz and offset in w, so that dot(normal, point) + w is positive on the inner side.
    std::array<Vec4, 6> planes;

    // A point is in view when its clip x, y and z lie between -w and w. The left side, x >= -w,
    // reads as (row3 + row0) . p >= 0, and the right side as (row3 - row0) . p >= 0. GLM indexes
    // by column first, so a row is gathered across the four columns. The z pair relies on GL's
    // depth range of -1 to 1.
    explicit Frustum(const Mat4& m) {
        const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
        // Dividing by the normal's length turns the plane value into a distance in world units,
        // which Touches compares with a radius.
        for (Vec4& p : planes)
            p /= glm::length(Vec3(p));
    }

    // A sphere is rejected when it lies wholly behind one plane. One near a corner of the view can
    // pass though it is outside, which costs a draw but loses nothing visible.
    bool Touches(const InstanceBounds& b) const {
        for (const Vec4& p : planes) {
            if (glm::dot(Vec3(p), b.centre) + p.w < -b.radius) return false;
        }
        return true;
    }
};

Vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// Processor time of this thread, where the system keeps it apart.
double ThreadSeconds() {
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#else
    // This fallback is wall time, so it also counts waiting. Either clock has an arbitrary start,
    // and the values mean something only as differences.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

// GLM stores columns first, as GL expects, hence no transposing. The value goes to the program in
// use, so Use has to be called before this.
void SetMatrix(GLint location, const Mat4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

// Needs a current GL context, as shaders, meshes, maps and textures are made right away. The
// requested map size is raised to at least 16 and then widened by the slack: 2048 becomes 2048 *
// 1.125 = 2304 texels across.
Renderer::Renderer(Log& log, std::filesystem::path assetsDir, int shadowMapSize)
    : log_(log),
      assetsDir_(std::move(assetsDir)),
      // Texels as fine as a map of the asked size fitted tightly to the view would have.
      shadowMapSize_(static_cast<int>(
          std::lround(static_cast<float>(std::max(shadowMapSize, 16)) * (1 + kShadowSlack)))) {
    litShader_ = std::make_unique<ShaderProgram>("lit", kLitVertex, kLitFragment);
    shadowShader_ = std::make_unique<ShaderProgram>("shadow", kShadowVertex, kShadowFragment);
    skyPainter_ = std::make_unique<SkyPainter>();
    BuildMeshes();
    BuildShadowMaps();
    // One white pixel stands in where a batch has no texture or its file did not load. DrawCamera
    // also compares against this handle to switch texturing off.
    white_ = MakeTexture();
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    particles_ = MakeBuffer();
}

// Defined here because unique_ptr needs the full types of the shaders and the sky painter to
// delete them.
Renderer::~Renderer() = default;

// Each primitive gets one vertex array per detail level, which remembers its vertex layout and
// index buffer. The instance attributes are only switched on here; their pointers are set by
// PointInstances at each draw, because batches that share a mesh keep their instances in different
// buffers.
void Renderer::BuildMeshes() {
    for (int i = 0; i < kPrimitiveMeshCount; ++i) {
        const auto kind = static_cast<PrimitiveMesh>(i);
        for (int level = 0; level < DetailLevelsOf(kind); ++level) {
            MeshData data = MakePrimitive(kind, level);
            Mesh& mesh = meshes_[static_cast<std::size_t>(i)][static_cast<std::size_t>(level)];
            mesh.vertexArray = MakeVertexArray();
            glBindVertexArray(mesh.vertexArray.get());
            mesh.vertices = MakeBuffer();
            glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.get());
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                         data.vertices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(kPosition);
            glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsetof(Vertex, position)));
            glEnableVertexAttribArray(kNormal);
            glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsetof(Vertex, normal)));
            glEnableVertexAttribArray(kUv);
            glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsetof(Vertex, uv)));
            mesh.indices = MakeBuffer();
            // The index buffer binding is stored in the vertex array, so this must happen while
            // that array is bound.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.get());
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                         data.indices.data(), GL_STATIC_DRAW);
            mesh.indexCount = static_cast<GLsizei>(data.indices.size());
            // A matrix attribute takes four slots, here 3 to 6. The divisor of 1 moves them on
            // once per instance instead of once per vertex.
            for (GLuint column = 0; column < 4; ++column) {
                glEnableVertexAttribArray(kModel + column);
                glVertexAttribDivisor(kModel + column, 1);
            }
            glEnableVertexAttribArray(kColor);
            glVertexAttribDivisor(kColor, 1);
            // The vertex array is released before the index buffer is unbound below; in the other
            // order the last mesh would lose its indices.
            glBindVertexArray(0);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Makes three depth maps: one of still casters, one being prepared for the next place, and one
// where moving casters are added to a copy of the still ones. They share size and format, which
// the depth copy in DrawShadows and the swap in FitShadow rely on.
void Renderer::BuildShadowMaps() {
    auto build = [&](GlTexture& map, GlFramebuffer& framebuffer) {
        map = MakeTexture();
        glBindTexture(GL_TEXTURE_2D, map.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize_, shadowMapSize_, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a lookup returns whether the given depth is at or before the stored
        // one, not the depth itself. Together with linear filtering this usually blends the
        // results of neighbouring texels, which softens edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        framebuffer = MakeFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.get(), 0);
        // There is no colour attachment, so drawing and reading colour are switched off for this
        // framebuffer.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    };
    build(stillShadowMap_, stillShadowFramebuffer_);
    build(nextShadowMap_, nextShadowFramebuffer_);
    build(shadowMap_, shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Sets the instance pointers of the bound vertex array, so one must be bound first. The draw call
// takes no first instance, so the start goes into the byte offsets: with `first` at 10, they begin
// 10 * sizeof(InstanceData) into the buffer.
void Renderer::PointInstances(GLuint buffer, GLsizei first) const {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const std::size_t start = static_cast<std::size_t>(first) * sizeof(InstanceData);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(kModel + column, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<const void*>(start + offsetof(InstanceData, model) +
                                                            column * sizeof(Vec4)));
    }
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<const void*>(start + offsetof(InstanceData, color)));
}

// Binds the vertex array before pointing it at the instances, as the pointers are stored in it.
// The array stays bound afterwards; the passes unbind it when they end.
void Renderer::DrawMesh(const Mesh& mesh, GLuint buffer, GLsizei count, GLsizei first) const {
    glBindVertexArray(mesh.vertexArray.get());
    PointInstances(buffer, first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
}

// There is no range check: `detail` must be below DetailLevelsOf(mesh), which DetailFor ensures.
// Level 0 is the finest and exists for each mesh.
const Renderer::Mesh& Renderer::MeshOf(PrimitiveMesh mesh, int detail) const {
    return meshes_[static_cast<std::size_t>(mesh)][static_cast<std::size_t>(detail)];
}

// Makes the buffer on first use and then replaces its whole storage, so the size may differ from
// call to call and draws already issued keep the old contents.
void Renderer::Upload(GlBuffer& buffer, const InstanceData* instances, std::size_t count) const {
    if (!buffer) buffer = MakeBuffer();
    glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(InstanceData)), instances,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Loads a texture the first time something drawn asks for it, which puts the cost of reading the
// file into that frame. Id 0 means no texture. The result is a handle still owned by this class.
GLuint Renderer::TextureFor(const RenderSystem& scene, int id) {
    if (id == 0) return white_.get();
    auto index = static_cast<std::size_t>(id);
    if (textures_.size() <= index) {
        // Grows to the scene's full count at once, not just to this id, so later ids seldom cause
        // another resize. Entries already loaded keep their place.
        textures_.resize(static_cast<std::size_t>(scene.textureCount()));
        textureTried_.resize(textures_.size(), false);
    }
    if (!textureTried_[index]) {
        // Marked before loading, so a missing or broken file is looked for once and warned about
        // once, not every frame.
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
            // Rows go up in the picture's order, top first, so a v of 0 samples the top row.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image->rgba.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            // One mip level a sample: trilinear costs a software renderer twice as much, for
            // little.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            textures_[index] = std::move(texture);
        }
    }
    // An empty slot means the load failed, now or earlier.
    return textures_[index] ? textures_[index].get() : white_.get();
}

// Builds the light's view-projection for a sphere whose centre is given in the light's axes. The
// same arguments give the same matrix, which lets DrawShadows tell by plain comparison whether a
// map still fits.
Mat4 Renderer::ShadowViewAt(const Vec3& centreInLight, const Vec3& direction, float radius) const {
    // Looking along the up vector would leave the view's axes undefined, so a nearly vertical
    // light uses another one. FitShadow makes the same choice, and the two must agree or the
    // centre would be read in different axes.
    const Vec3 up = std::abs(direction.y) > 0.99f ? kForward : kUp;
    const glm::mat3 toLight(glm::lookAtLH(Vec3(0), direction, up));
    // For a pure rotation the transpose is the inverse, which takes the centre back to world
    // space.
    const Vec3 centre = glm::transpose(toLight) * centreInLight;
    float back = radius + kShadowCasterMargin;
    // The eye stands behind the sphere by its radius plus the caster margin, and the far plane
    // lies at the sphere's other side. A radius of 50 gives an eye 150 back and a depth range of 0
    // to 200.
    Mat4 view = glm::lookAtLH(centre - direction * back, centre, up);
    Mat4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, back + radius);
    // Rounding in the matrices' products must not move the picture off whole texels either.
    Vec4 origin = projection * view * Vec4(0, 0, 0, 1);
    float half = static_cast<float>(shadowMapSize_) * 0.5f;
    Vec2 texels(origin.x * half, origin.y * half);
    // The world's origin is measured in texels and the whole picture is shifted so that it falls
    // on a whole one. At 100.3 texels the shift is -0.3 texels, divided by `half` to get back to
    // clip units. An orthographic w of 1 lets the shift be added straight to the translation
    // column.
    Vec2 snap = (glm::round(texels) - texels) / half;
    projection[3][0] += snap.x;
    projection[3][1] += snap.y;
    return projection * view;
}

// Decides where the shadow map lies this frame and moves the map drawn ahead through its states.
// It drops that map if it no longer fits, swaps it in once ready, then either places the map anew
// or starts preparing the next one. It runs before DrawShadows, which acts on the state left here.
Renderer::ShadowView Renderer::FitShadow(const Camera& camera, const Light& light) {
    ShadowView shadow;
    float distance = std::min(light.shadowDistance, camera.farClipPlane);
    if (!light.shadows || light.intensity <= 0 || distance <= 0) return shadow;
    // The sphere around the part of the view that gets shadows, from the camera to `distance`.
    float tanHalf = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    float halfHeight = distance * tanHalf;
    float halfWidth = halfHeight * camera.aspect();
    // The sphere is centred half way along the view, and the far corners are its furthest points.
    // A distance of 80 with a 90 degree field of view and a square picture gives sqrt(40² + 80² +
    // 80²) = 120, hence a radius of 135 and a slack of 15.
    float needed =
        std::sqrt(distance * distance * 0.25f + halfWidth * halfWidth + halfHeight * halfHeight);
    // The map covers a little more than the view needs, so it can stay where it is while the
    // camera moves and turns within the slack.
    float radius = needed * (1 + kShadowSlack);
    // Without slack the map is placed again as soon as the wanted centre differs from the stored
    // one, and nothing is drawn ahead.
    const float slack = exactShadows_ ? 0 : radius - needed;
    const Transform& eye = camera.transform();
    Vec3 wanted = eye.position() + eye.rotation() * kForward * (distance * 0.5f);
    Vec3 direction = light.direction();
    Vec3 up = std::abs(direction.y) > 0.99f ? kForward : kUp;
    // The light's own axes: x and y across the map, z along the light.
    const glm::mat3 toLight(glm::lookAtLH(Vec3(0), direction, up));
    // The map is two radii wide: a radius of 135 over 2304 texels makes each about 0.117 units.
    const float texel = 2 * radius / static_cast<float>(shadowMapSize_);
    const Vec3 wantedInLight = toLight * wanted;
    // Placed on whole texels of a grid fixed in the light's axes, so the edges of shadows drawn
    // from one place fall where they fell from the last.
    const Vec3 snapped = glm::round(wantedInLight / texel) * texel;
    // Compared exactly, so the slightest change of the light's direction, the field of view, the
    // aspect or the shadow distance that alters these values counts as a new light and places the
    // map again.
    const bool sameLight =
        shadowPlaced_ && shadowDirection_ == direction && shadowRadius_ == radius;
    // The map drawn ahead is given up when it was made for another light, or when the view has
    // moved out of its reach.
    if (next_.state != NextMap::State::Idle &&
        (!sameLight || exactShadows_ || glm::distance(next_.centre, wantedInLight) > slack)) {
        next_.state = NextMap::State::Idle;
    }
    if (next_.state == NextMap::State::Ready) {
        // The map drawn ahead over the last frames takes over, with what it holds.
        std::swap(stillShadowMap_, nextShadowMap_);
        // Map, framebuffer and caster lists change places together, since a framebuffer stays
        // attached to its own map. The old set becomes the space for the next map.
        std::swap(stillShadowFramebuffer_, nextShadowFramebuffer_);
        std::swap(stillCasters_, nextCasters_);
        shadowCentre_ = next_.centre;
        // Storing the view and the revision it was drawn with lets DrawShadows accept the map as
        // it is, or redraw it if still casters have changed since.
        stillShadowView_ = next_.viewProjection;
        stillShadowRevision_ = next_.revision;
        next_.state = NextMap::State::Idle;
    }
    // The view has left the map's reach, so it moves at once. The new matrix makes DrawShadows
    // draw the still casters in full this frame.
    if (!sameLight || glm::distance(shadowCentre_, wantedInLight) > slack) {
        shadowCentre_ = snapped;
        shadowDirection_ = direction;
        shadowRadius_ = radius;
        shadowPlaced_ = true;
        next_.state = NextMap::State::Idle;
    } else if (next_.state == NextMap::State::Idle && !exactShadows_ &&
               glm::distance(shadowCentre_, wantedInLight) > slack * 0.5f) {
        // Half way to the edge of the slack: the map for where the view is heading is drawn
        // a part a frame, so that no one frame draws all of it.
        next_.state = NextMap::State::Start;
        // The light is unchanged in this branch, so both maps share direction and radius and
        // differ only in their centre. With a slack of 15, preparation starts once the view is
        // more than 7.5 units off.
        next_.centre = snapped;
        next_.viewProjection = ShadowViewAt(snapped, direction, radius);
    }
    shadow.viewProjection = ShadowViewAt(shadowCentre_, direction, radius);
    shadow.texelSize = texel;
    shadow.enabled = true;
    return shadow;
}

// The outline may stray from 1 to 8 pixels, and the smallest size runs from 0 to 8 pixels. A
// smallest size of 0 turns culling by size off in Gather.
void Renderer::SetDetail(float outlineTolerance, float smallestOnScreen) {
    outlineTolerance_ = std::clamp(outlineTolerance, kOutlineTolerance, 8.0f);
    smallestOnScreen_ = std::clamp(smallestOnScreen, 0.0f, 8.0f);
}

bool Renderer::LooksSmallerThan(const InstanceBounds& bounds, const Selection& how) {
    // The nearest point of the sphere sets how large it can look; the camera inside it sees it.
    const float distance = glm::distance(how.eye, bounds.centre) - bounds.radius;
    if (distance <= 0) return false;
    // The size on screen is about diameter / distance * pixelsPerRadian; both sides are multiplied
    // by the distance to avoid dividing. With a radius of 0.5, 1000 pixels per radian and a limit
    // of 2 pixels, things are dropped once their nearest point is beyond 500 units.
    return 2 * bounds.radius * how.pixelsPerRadian < how.smallestDiameter * distance;
}

// Picks a detail level from how large the round part looks. Shadow maps set unitsPerPixel, as size
// does not depend on distance there; camera views leave it and use the distance to the eye.
int Renderer::DetailFor(PrimitiveMesh mesh, const InstanceBounds& bounds,
                        const Selection& how) const {
    const int levels = DetailLevelsOf(mesh);
    if (levels == 1) return 0;
    float size = 0;  // the round part's radius in pixels or texels
    if (how.unitsPerPixel > 0) {
        size = bounds.roundRadius / how.unitsPerPixel;
    } else {
        // The nearest point of the instance sets how large its round part can look.
        const float distance = glm::distance(how.eye, bounds.centre) - bounds.radius;
        // Up close, or with the eye inside the sphere, the finest level is taken, which also keeps
        // the division below away from zero and negative distances.
        if (distance <= bounds.roundRadius) return 0;
        size = bounds.roundRadius / distance * how.pixelsPerRadian;
    }
    int level = 0;
    // Goes from fine to coarse and stops before the first level whose error is too large. An error
    // of 0.02 on a radius of 40 pixels is 0.8 and passes a tolerance of 1; on 60 pixels it is 1.2
    // and does not.
    while (level + 1 < levels && SilhouetteError(mesh, level + 1) * size <= how.outlineTolerance)
        ++level;
    return level;
}

// Squared distances sort the same as real ones and need no root. Equal distances fall back to the
// slot number, so the order does not vary between frames. The order_ member is reused to avoid
// allocating each time.
void Renderer::SortNearestFirst(const Batch& batch, const Vec3& eye,
                                std::vector<std::uint32_t>& slots) {
    order_.clear();
    for (std::uint32_t slot : slots) {
        const Vec3 offset = batch.bounds[slot].centre - eye;
        order_.emplace_back(glm::dot(offset, offset), slot);
    }
    std::sort(order_.begin(), order_.end());
    for (std::size_t k = 0; k < order_.size(); ++k)
        slots[k] = order_[k].second;
}

// Sorts the instances a pass needs into one list per batch and detail level. Camera passes take
// what is in view; shadow passes take either the still or the moving casters. The pass outlives
// the frame, so its lists and buffers can be reused. Returns how many instances were chosen.
int Renderer::Gather(const RenderSystem& scene, Pass& pass, const Selection& how,
                     RenderStats& stats) {
    const std::vector<Batch>& batches = scene.batches();
    // Entry i of the pass belongs to batch i of the scene, and the drawing functions rely on that
    // match.
    pass.batches.resize(batches.size());
    const Frustum view(how.viewProjection);
    int taken = 0;
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const Batch& batch = batches[i];
        LevelLists& lists = pass.batches[i];
        for (DrawList& list : lists)
            list.slots.clear();
        const bool casters = how.casters != Selection::Casters::None;
        // Shadow passes skip whole batches that throw no shadow or are see-through, and their
        // lists stay empty.
        if (!casters || (batch.key.castShadows && !batch.key.transparent)) {
            const std::uint8_t moving = how.casters == Selection::Casters::Moving ? 1 : 0;
            for (std::size_t j = 0; j < batch.instances.size(); ++j) {
                if (casters && batch.moving[j] != moving) continue;
                if (!view.Touches(batch.bounds[j])) {
                    // Counted for cameras alone, so the statistic is not mixed with what the
                    // shadow map leaves out.
                    if (!casters) ++stats.culled;
                    continue;
                }
                if (how.smallestDiameter > 0 && LooksSmallerThan(batch.bounds[j], how)) {
                    ++stats.culled;
                    continue;
                }
                // Occlusion comes after the other two tests, so the lookup is made just for
                // instances in view and large enough.
                if (how.occlusion &&
                    how.occlusion->Hides(batch.instances[j].model, HalfExtents(batch.key.mesh))) {
                    ++stats.occluded;
                    continue;
                }
                const auto level =
                    static_cast<std::size_t>(DetailFor(batch.key.mesh, batch.bounds[j], how));
                lists[level].slots.push_back(static_cast<std::uint32_t>(j));
            }
        }
        // Nearest first: what is hidden behind them then fails the depth test before it is
        // shaded. See-through things keep their order, as they blend.
        if (!casters && !batch.key.transparent) {
            for (DrawList& list : lists)
                SortNearestFirst(batch, how.eye, list.slots);
        }
        for (DrawList& list : lists) {
            taken += static_cast<int>(list.slots.size());
            if (list.slots.empty()) {
                list.count = 0;
                continue;
            }
            if (list.revision == batch.revision && list.slots == list.sent) continue;
            scratch_.clear();
            for (std::uint32_t slot : list.slots)
                scratch_.push_back(batch.instances[slot]);
            Upload(list.buffer, scratch_.data(), scratch_.size());
            list.sent = list.slots;
            list.revision = batch.revision;
            list.count = static_cast<GLsizei>(list.slots.size());
            // A batch can send several lists, in several passes, but counts as one upload a frame.
            if (!sentThisFrame_[i]) {
                sentThisFrame_[i] = 1;
                ++stats.uploads;
            }
        }
    }
    return taken;
}

// Treats the lists of a pass as one long row of instances and draws those from `from` up to, but
// not including, `to`. With lists of 5 and 7 and the range 3 to 9, it draws 2 from the first list
// starting at 3, then 4 from the second starting at 0. The caller has already bound the
// framebuffer and set the matrix.
int Renderer::DrawShadowPass(const RenderSystem& scene, const Pass& pass, std::size_t from,
                             std::size_t to) {
    int calls = 0;
    std::size_t offset = 0;  // of the list below in the pass's instances, all lists in a row
    const std::vector<Batch>& batches = scene.batches();
    for (std::size_t i = 0; i < batches.size(); ++i) {
        for (std::size_t level = 0; level < pass.batches[i].size(); ++level) {
            const DrawList& list = pass.batches[i][level];
            const auto count = static_cast<std::size_t>(list.count);
            const std::size_t first = std::max(from, offset), last = std::min(to, offset + count);
            offset += count;
            if (first >= last) continue;
            DrawMesh(MeshOf(batches[i].key.mesh, static_cast<int>(level)), list.buffer.get(),
                     static_cast<GLsizei>(last - first),
                     static_cast<GLsizei>(first - (offset - count)));
            ++calls;
        }
    }
    return calls;
}

// Does one frame's share of the map drawn ahead. It relies on the GL state and the shader set by
// DrawShadows, its caller. The map goes from Start to Drawing to Ready, and FitShadow swaps it in
// on a later frame.
void Renderer::DrawNextShadowPart(const RenderSystem& scene, RenderStats& stats) {
    if (next_.state == NextMap::State::Start) {
        // The first frame chooses the casters and clears the map.
        Selection how;
        how.casters = Selection::Casters::Still;
        how.viewProjection = next_.viewProjection;
        how.unitsPerPixel = shadowRadius_ * 2 / static_cast<float>(shadowMapSize_);
        next_.total = static_cast<std::size_t>(Gather(scene, nextCasters_, how, stats));
        next_.revision = scene.staticCasterRevision();
        next_.drawn = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, nextShadowFramebuffer_.get());
        glClear(GL_DEPTH_BUFFER_BIT);
        next_.state = NextMap::State::Drawing;
        return;
    }
    // A change among the still casters makes the chosen lists stale, so the next call gathers them
    // anew and clears the map.
    if (next_.revision != scene.staticCasterRevision()) {
        next_.state = NextMap::State::Start;  // what it holds is out of date: again
        return;
    }
    // Rounded up so that eight parts suffice: 100 casters make parts of 13, and 20 make parts of
    // 3, done in seven frames. With none, the part is 0 and the map is ready at once.
    const std::size_t part = (next_.total + kNextShadowFrames - 1) / kNextShadowFrames;
    const std::size_t to = std::min(next_.total, next_.drawn + part);
    SetMatrix(shadowShader_->Uniform("uLightViewProjection"), next_.viewProjection);
    glBindFramebuffer(GL_FRAMEBUFFER, nextShadowFramebuffer_.get());
    stats.shadowDrawCalls += DrawShadowPass(scene, nextCasters_, next_.drawn, to);
    stats.shadowCasters += static_cast<int>(to - next_.drawn);
    next_.drawn = to;
    if (next_.drawn >= next_.total) next_.state = NextMap::State::Ready;
}

// Brings the shadow maps up to date and returns the one to sample. Still casters are drawn again
// only when their map no longer fits, while moving ones are gathered each frame and drawn over a
// copy.
GLuint Renderer::DrawShadows(RenderSystem& scene, const ShadowView& shadow, RenderStats& stats) {
    glViewport(0, 0, shadowMapSize_, shadowMapSize_);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Only the sides facing the light throw shadows; the others would cost as much again.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light, more so on steep faces, so that surfaces do not
    // shadow themselves through rounding.
    glPolygonOffset(2.0f, 4.0f);
    shadowShader_->Use();
    // Runs after the state above is set, which it shares. It loads its own matrix into the shader,
    // so the current map's matrix is set after it.
    if (next_.state == NextMap::State::Start || next_.state == NextMap::State::Drawing) {
        DrawNextShadowPart(scene, stats);
    }
    SetMatrix(shadowShader_->Uniform("uLightViewProjection"), shadow.viewProjection);

    Selection how;
    how.viewProjection = shadow.viewProjection;
    how.unitsPerPixel = shadow.texelSize;
    // The still map is drawn again if it was never drawn for this scene, if it was drawn from
    // another place, or if the still casters have changed.
    if (!stillShadowValid_ || stillShadowView_ != shadow.viewProjection ||
        stillShadowRevision_ != scene.staticCasterRevision()) {
        // Comes before Gather reads which instances move, and the revision is stored afterwards,
        // so a change made by this call does not by itself cause a redraw next frame.
        scene.SettleResting();
        how.casters = Selection::Casters::Still;
        stats.shadowCasters += Gather(scene, stillCasters_, how, stats);
        glBindFramebuffer(GL_FRAMEBUFFER, stillShadowFramebuffer_.get());
        glClear(GL_DEPTH_BUFFER_BIT);
        stats.shadowDrawCalls += DrawShadowPass(scene, stillCasters_, 0, kAllInstances);
        stillShadowValid_ = true;
        stillShadowView_ = shadow.viewProjection;
        stillShadowRevision_ = scene.staticCasterRevision();
    }
    how.casters = Selection::Casters::Moving;
    const int moving = Gather(scene, movingCasters_, how, stats);
    GLuint map = stillShadowMap_.get();
    // With nothing moving, the still map is returned as it is, which saves the copy. Otherwise its
    // depths are copied first, so the moving casters are tested against them and the still map
    // remains clean for later frames.
    if (moving > 0) {
        stats.shadowCasters += moving;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, stillShadowFramebuffer_.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer_.get());
        glBlitFramebuffer(0, 0, shadowMapSize_, shadowMapSize_, 0, 0, shadowMapSize_,
                          shadowMapSize_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
        stats.shadowDrawCalls += DrawShadowPass(scene, movingCasters_, 0, kAllInstances);
        map = shadowMap_.get();
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return map;
}

// Fills the occlusion buffer for one camera, and has to run before Gather asks it what is hidden.
// Boxes alone serve as occluders, and see-through ones are left out because things show through
// them.
void Renderer::DrawOccluders(const RenderSystem& scene, const Camera& camera,
                             const Mat4& viewProjection, float tanHalfHeight) {
    // An aspect of 16:9 gives 256 / 1.778 = 144 rows; a very wide picture still gets one.
    const int height = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(kOcclusionWidth) / camera.aspect())));
    occlusion_.Begin(camera.viewMatrix(), tanHalfHeight, camera.aspect(), camera.nearClipPlane,
                     kOcclusionWidth, height);
    const Frustum view(viewProjection);
    const Vec3 eye = camera.transform().position();
    occluderCandidates_.clear();
    const std::vector<Batch>& batches = scene.batches();
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const Batch& batch = batches[i];
        if (batch.key.mesh != PrimitiveMesh::Box || batch.key.transparent) continue;
        for (std::size_t j = 0; j < batch.bounds.size(); ++j) {
            const InstanceBounds& b = batch.bounds[j];
            const float distance = glm::distance(eye, b.centre);
            // Skips boxes whose bounding sphere holds the eye, and those too small to hide much.
            // Written as a negated comparison, the first test also skips a distance that is not a
            // number.
            if (!(distance > b.radius) || b.radius < kMinOccluderSize * distance) continue;
            if (!view.Touches(b)) continue;
            occluderCandidates_.push_back({b.radius / distance, static_cast<std::uint32_t>(i),
                                           static_cast<std::uint32_t>(j)});
        }
    }
    const std::size_t taken = std::min(kMaxOccluders, occluderCandidates_.size());
    // Just the largest `taken` candidates need to be in order, which is cheaper than sorting the
    // whole list.
    std::partial_sort(occluderCandidates_.begin(), occluderCandidates_.begin() + taken,
                      occluderCandidates_.end(),
                      [](const Candidate& a, const Candidate& b) { return a.size > b.size; });
    for (std::size_t k = 0; k < taken; ++k) {
        const Candidate& c = occluderCandidates_[k];
        occlusion_.AddOccluder(batches[c.batch].instances[c.slot].model);
    }
}

std::size_t Renderer::FirstCameraShown(const std::vector<Camera*>& cameras) {
    // Every camera draws the whole picture: a later one that clears its colour hides all the
    // ones before it.
    for (std::size_t i = cameras.size(); i-- > 1;) {
        if (cameras[i]->clearFlags == CameraClearFlags::SolidColor) return i;
    }
    return 0;
}

// Draws one camera's view in a fixed order: choose what is visible, clear, draw solids, then sky,
// then particles and see-through things. The target must be bound and the shadow map finished. The
// pass belongs to this camera and is kept between frames.
void Renderer::DrawCamera(RenderSystem& scene, Camera& camera, Pass& pass, const ShadowView& shadow,
                          GLuint shadowMap, bool first, RenderStats& stats) {
    const Mat4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    Selection how;
    how.viewProjection = viewProjection;
    how.eye = camera.transform().position();
    const float fov = glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f));
    // Near the picture's centre, a height of 1080 with a field of view of 90 degrees gives 540 / 1
    // = 540 pixels per radian.
    how.pixelsPerRadian = static_cast<float>(camera.pixelHeight()) * 0.5f / std::tan(fov * 0.5f);
    how.outlineTolerance = outlineTolerance_;
    how.smallestDiameter = smallestOnScreen_;
    if (occlusionCulling_) {
        DrawOccluders(scene, camera, viewProjection, std::tan(fov * 0.5f));
        stats.occluders += occlusion_.occluders();
        // Without occluders nothing can be hidden, so Gather is spared the lookups.
        if (occlusion_.occluders() > 0) how.occlusion = &occlusion_;
    }
    Gather(scene, pass, how, stats);

    // The first camera drawn clears the colour whatever its flags say, as the target may still
    // hold an older frame. Later ones without a solid colour clear depth alone and draw over the
    // picture so far.
    if (first || camera.clearFlags == CameraClearFlags::SolidColor) {
        const Color& c = camera.clearColor;
        glClearColor(c.r, c.g, c.b, c.a);
        // Clearing depth obeys the depth mask, so writing has to be on.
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
    SetMatrix(shader.Uniform("uViewProjection"), viewProjection);
    SetMatrix(shader.Uniform("uLightViewProjection"), shadow.viewProjection);
    glUniform1i(shader.Uniform("uTexture"), 0);
    glUniform1i(shader.Uniform("uShadowMap"), 1);
    glUniform1i(shader.Uniform("uUnlit"), 0);
    const GLint textured = shader.Uniform("uTextured");
    // Where a pixel at the picture's centre spans half a shadow-map texel.
    const float softDepth = exactShadows_ || shadow.texelSize <= 0
                                ? std::numeric_limits<float>::max()
                                : 0.5f * shadow.texelSize * how.pixelsPerRadian;
    glUniform1f(shader.Uniform("uSoftShadowDepth"), softDepth);
    // With no light the sun's colour is black, so the direction has no effect and the ambient grey
    // is what shows.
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
    // The shadow map stays on unit 1 for the whole camera. Unit 0 is made active again because the
    // loading and binding of textures below work on the active unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE0);

    const std::vector<Batch>& batches = scene.batches();
    // Opaque things in three layers: what stands up first, then the flat layers of the ground
    // that throw no shadow (streets, pavements), then planes (the ground itself), so that the
    // ground hidden by what stands on it fails the depth test before it is shaded.
    enum class Layer { Standing, Flat, Plane, SeeThrough };
    auto layerOf = [](const BatchKey& key) {
        if (key.transparent) return Layer::SeeThrough;
        if (key.mesh == PrimitiveMesh::Plane) return Layer::Plane;
        return key.castShadows ? Layer::Standing : Layer::Flat;
    };
    // Draws the batches of one layer, skipping empty lists. The pass must have been filled from
    // the same batches, as both are read with the same index.
    auto drawBatches = [&](Layer layer) {
        for (std::size_t i = 0; i < batches.size(); ++i) {
            if (layerOf(batches[i].key) != layer) continue;
            for (std::size_t level = 0; level < pass.batches[i].size(); ++level) {
                const DrawList& list = pass.batches[i][level];
                if (list.count == 0) continue;
                const GLuint texture = TextureFor(scene, batches[i].key.texture);
                glBindTexture(GL_TEXTURE_2D, texture);
                glUniform1i(textured, texture != white_.get() ? 1 : 0);
                DrawMesh(MeshOf(batches[i].key.mesh, static_cast<int>(level)), list.buffer.get(),
                         list.count);
                ++stats.drawCalls;
            }
        }
    };
    drawBatches(Layer::Standing);
    drawBatches(Layer::Flat);
    drawBatches(Layer::Plane);
    // The sky after the solids, so that only the pixels they left empty pay for it.
    const Sky* sky =
        first || camera.clearFlags == CameraClearFlags::SolidColor ? scene.sky() : nullptr;
    if (sky) {
        skyPainter_->Draw(*sky, scene.light(), glm::inverse(viewProjection), how.eye);
        // The sky uses a program of its own, so the lit one is put back before more uniforms are
        // set.
        shader.Use();
    }
    // See-through things last, blended over what is behind them, writing no depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Particles are boxes from a single buffer, drawn without light or texture. The unlit switch
    // is set back afterwards, or the see-through batches would lose their lighting; texturing is
    // set again for each list.
    if (particleCount_ > 0) {
        glUniform1i(shader.Uniform("uUnlit"), 1);
        glUniform1i(textured, 0);
        glBindTexture(GL_TEXTURE_2D, white_.get());
        DrawMesh(MeshOf(PrimitiveMesh::Box, 0), particles_.get(), particleCount_);
        ++stats.drawCalls;
        glUniform1i(shader.Uniform("uUnlit"), 0);
    }
    drawBatches(Layer::SeeThrough);
    // Writing depth is switched back on, so that the next clear and the next pass can change the
    // depth buffer.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws a whole frame: sync the scene, collect particles, update shadows, then draw the cameras in
// order. The shadow passes come first because the cameras sample their result.
RenderStats Renderer::Render(RenderSystem& scene, RenderTarget& target) {
    RenderStats stats;
    scene.Sync();
    const std::vector<Batch>& batches = scene.batches();
    // Cached lists and maps describe one scene's batches by index, so a different scene must start
    // afresh.
    if (&scene != batchesOf_) {
        stillCasters_ = Pass{};
        movingCasters_ = Pass{};
        nextCasters_ = Pass{};
        next_.state = NextMap::State::Idle;
        cameraPasses_.clear();
        stillShadowValid_ = false;
        batchesOf_ = &scene;
    }
    // Sized after Sync, so there is one flag for each current batch before Gather uses them.
    sentThisFrame_.assign(batches.size(), 0);
    for (const Batch& batch : batches) {
        if (batch.instances.empty()) continue;
        ++stats.batches;
        stats.instances += static_cast<int>(batch.instances.size());
    }
    std::vector<Camera*> cameras = scene.CamerasInDrawOrder();
    // The cameras get the target's size before their matrices are read below.
    for (Camera* camera : cameras)
        camera->SetPixelSize(target.width(), target.height());
    const std::size_t start = cameras.empty() ? 0 : FirstCameraShown(cameras);

    particleInstances_.clear();
    particleViews_.clear();
    for (std::size_t i = start; i < cameras.size(); ++i)
        particleViews_.push_back(cameras[i]->projectionMatrix() * cameras[i]->viewMatrix());
    scene.CollectParticles(particleInstances_, particleViews_);
    // Uploads once more when the last particles vanish, which brings the count back to zero; after
    // that, empty frames cost nothing here.
    if (!particleInstances_.empty() || particleCount_ > 0) {
        Upload(particles_, particleInstances_.data(), particleInstances_.size());
        particleCount_ = static_cast<GLsizei>(particleInstances_.size());
    }
    if (particleCount_ > 0) {
        ++stats.batches;
        stats.instances += particleCount_;
    }

    // With no camera the target is still cleared, so it shows a plain grey and not stale pixels.
    if (cameras.empty()) {
        target.Bind();
        glClearColor(kNoCameraColor.r, kNoCameraColor.g, kNoCameraColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return stats;
    }
    ShadowView shadow;
    // The shadow map is fitted to the first camera shown, and the later cameras sample the same
    // map.
    if (const Light* light = scene.light()) shadow = FitShadow(*cameras[start], *light);
    // Without shadows this map is still bound, so the shader's shadow sampler has a depth texture;
    // a strength of 0 keeps its contents out of the picture.
    GLuint shadowMap = shadowMap_.get();
    if (shadow.enabled) {
        // Finishing earlier commands first keeps them out of the measured time, and finishing
        // again afterwards brings the shadow work into it. Both make the program wait, so they run
        // only when timing is on.
        if (passTiming_) glFinish();
        const double start = passTiming_ ? ThreadSeconds() : 0;
        shadowMap = DrawShadows(scene, shadow, stats);
        if (passTiming_) {
            glFinish();
            stats.shadowSeconds = ThreadSeconds() - start;
        }
    }
    // Bound after the shadows, which change both the framebuffer and the viewport.
    target.Bind();
    // Indexed by place in the drawing order, so a camera finds its own lists again next frame
    // while that order holds.
    cameraPasses_.resize(cameras.size());
    for (std::size_t i = start; i < cameras.size(); ++i)
        DrawCamera(scene, *cameras[i], cameraPasses_[i], shadow, shadowMap, i == start, stats);
    return stats;
}

}  // namespace engine
