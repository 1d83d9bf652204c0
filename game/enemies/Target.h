#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Circles its starting x-y point in the vertical x-y plane (z held at 0).
class Target : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    void Start() override;
    void Update() override;

private:
    float Radius = 70;
    float RotateSpeed = 5;  // radians per second
    engine::Vec2 _centre{0, 0};
    float _angle = 0;  // radians
};

}  // namespace game
