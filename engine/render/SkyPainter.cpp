/*
 * Paints a sky with a gradient, clouds, ground and the sun's glow into the pixels that nothing has
 * covered yet. The constructor builds the shader and vertex array once; Draw then copies the sky's
 * colours, the cloud settings and the optional light into uniforms and issues a single triangle.
 * Its corners come from gl_VertexID, and the fragment shader turns each pixel back into a world
 * direction with the inverse matrix and the eye. Draw relies on the depth left by the solids, so
 * they have to be drawn first.
 */
#include "engine/render/SkyPainter.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Light.h"
#include "engine/render/Sky.h"

namespace engine {

namespace {

// A triangle that covers the screen, at the far plane.
const char* kSkyVertex = R"(
out vec2 vClip;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vClip = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The ray's height h picks the colour: horizon to zenith above 0, and below it a blend that is all
// ground from h = -1/6 down. Clouds adds four octaves weighing 0.5, 0.25, 0.125 and 0.0625;
// dividing by their sum, 0.9375, keeps the result within 0 to 1. With uCover 0.4, clouds begin at
// noise 0.6 and reach full density at 0.82. The floor of 0.05 under h limits how far the pattern
// stretches near the horizon.
const char* kSkyFragment = R"(
precision highp float;
in vec2 vClip;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uCloud;
uniform vec3 uSun;        // towards the sun
uniform vec3 uSunColor;
uniform float uCover;
uniform float uScale;
uniform vec2 uOffset;
layout(location = 0) out vec4 fragColor;

float Hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x),
               mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x), f.y);
}

float Clouds(vec2 p) {
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < 4; ++i) {
        sum += amplitude * Noise(p);
        p = p * 2.03 + vec2(17.1, 9.2);
        amplitude *= 0.5;
    }
    return sum / 0.9375;
}

void main() {
    vec4 far = uInverseViewProjection * vec4(vClip, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float h = dir.y;
    vec3 colour;
    if (h >= 0.0) {
        colour = mix(uHorizon, uZenith, pow(h, 0.55));
    }
    if (h >= 0.0 && uCover > 0.0) {
        // The cloud layer seen from below: thinner and hazier towards the horizon.
        vec2 uv = dir.xz / max(h, 0.05) * uScale + uOffset;
        float density = smoothstep(1.0 - uCover, 1.0 - uCover + 0.22, Clouds(uv));
        float fade = smoothstep(0.02, 0.3, h);
        float shade = 0.82 + 0.18 * Clouds(uv * 2.0 + 3.7);
        colour = mix(colour, uCloud * shade, density * fade * 0.9);
    }
    if (h < 0.0) {
        colour = mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    }
    float sun = max(dot(dir, uSun), 0.0);
    colour += uSunColor * (pow(sun, 600.0) * 1.5 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(colour, 1.0);
}
)";

Vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

SkyPainter::SkyPainter()
    : shader_(std::make_unique<ShaderProgram>("sky", kSkyVertex, kSkyFragment)),
      empty_(MakeVertexArray()) {}

void SkyPainter::Draw(const Sky& sky, const Light* sun, const Mat4& inverseViewProjection,
                      const Vec3& eye) const {
    const ShaderProgram& shader = *shader_;
    shader.Use();
    glUniformMatrix4fv(shader.Uniform("uInverseViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(inverseViewProjection));
    glUniform3fv(shader.Uniform("uEye"), 1, glm::value_ptr(eye));
    const Vec3 zenith = Rgb(sky.zenithColor), horizon = Rgb(sky.horizonColor);
    const Vec3 ground = Rgb(sky.groundColor), cloud = Rgb(sky.cloudColor);
    glUniform3fv(shader.Uniform("uZenith"), 1, glm::value_ptr(zenith));
    glUniform3fv(shader.Uniform("uHorizon"), 1, glm::value_ptr(horizon));
    glUniform3fv(shader.Uniform("uGround"), 1, glm::value_ptr(ground));
    glUniform3fv(shader.Uniform("uCloud"), 1, glm::value_ptr(cloud));
    // Without a sun the colour stays black, so the glow adds nothing whichever way this vector
    // points.
    Vec3 towardsSun(0, 1, 0), sunColor(0);
    if (sun) {
        // The shader wants the way towards the sun, the reverse of the way the light travels.
        towardsSun = -sun->direction();
        sunColor = Rgb(sun->color) * sun->intensity;
    }
    glUniform3fv(shader.Uniform("uSun"), 1, glm::value_ptr(towardsSun));
    glUniform3fv(shader.Uniform("uSunColor"), 1, glm::value_ptr(sunColor));
    glUniform1f(shader.Uniform("uCover"), glm::clamp(sky.shownCloudCover(), 0.0f, 1.0f));
    glUniform1f(shader.Uniform("uScale"), sky.cloudScale);
    const Vec3 offset = sky.cloudOffset();
    glUniform2f(shader.Uniform("uOffset"), offset.x, offset.z);

    // At the far plane, tested against what is drawn: only empty pixels are shaded.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    // The triangle's depth is exactly 1.0, the usual clear value, so GL_LESS would reject it on
    // the empty pixels.
    glDepthFunc(GL_LEQUAL);
    glBindVertexArray(empty_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // These are fixed values, not the state found on entry; the depth test also stays enabled.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

}  // namespace engine
