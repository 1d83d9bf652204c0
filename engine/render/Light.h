#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RenderSystem;

// The scene's sun: a directional light shining along its object's +Z. It also carries the
// scene-wide ambient colour, which lights every surface from all sides. With several lights
// enabled, the first one enabled is used.
class Light : public Component {
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    bool shadows = true;
    Color ambientColor{0.38f, 0.42f, 0.5f, 1};
    // How far from the camera shadows are drawn, in metres; beyond it surfaces are lit.
    float shadowDistance = 80;

    void OnEnable() override;
    void OnDisable() override;

    Vec3 direction() const;

private:
    RenderSystem* system_ = nullptr;
};

}  // namespace engine
