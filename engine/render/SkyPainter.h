#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"

namespace engine {

class Sky;
class Light;

// Draws a Sky behind everything: one triangle at the far plane over the whole viewport, tested
// against the depth drawn so far (so it goes after the solids), writing none.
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
