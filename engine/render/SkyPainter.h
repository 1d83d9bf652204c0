#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"

namespace engine {

class Sky;
class Light;

// Draws a Sky over the whole viewport behind everything: one triangle, no depth written.
// Needs a current GL context for its whole life.
class SkyPainter {
public:
    SkyPainter();
    // `inverseViewProjection` takes clip space back to the world; `eye` is the camera's place.
    void Draw(const Sky& sky, const Light* sun, const Mat4& inverseViewProjection,
              const Vec3& eye) const;

private:
    std::unique_ptr<ShaderProgram> shader_;
    GlVertexArray empty_;  // GL core needs a vertex array bound even to draw without attributes
};

}  // namespace engine
