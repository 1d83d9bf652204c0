#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Keeps a crosshair image at this object's local position, inside a fixed rectangle.
class CrosshairMovment : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    static constexpr float kMinX = -467.99f;  // interface units
    static constexpr float kMaxX = 993;
    static constexpr float kMinY = -82.9938f;
    static constexpr float kMaxY = 700;

    float RotationSpeed = 5.0f;
    engine::Ref<engine::Transform> OriginTransform;
    float movementy = 0;
    float movementx = 0;

    void Update() override;
};

}  // namespace game
