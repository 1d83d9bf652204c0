#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Lets a newcomer look around a scene: WASD or the arrow keys move, R and F (or Page Up and
// Page Down) rise and sink, Shift moves faster; Q and E, or dragging with a mouse button held,
// turn. A drag that began on an interface widget is left to the widget. It reads the world's
// Input and does nothing without one; it keeps moving while the game's time is frozen.
class FreeCamera : public Component {
public:
    float moveSpeed = 15;           // metres per second
    float turnSpeed = 90;           // degrees per second, keys
    float dragSensitivity = 0.25f;  // degrees per pixel, mouse

    void Start() override;
    void Update() override;

private:
    float yaw_ = 0;    // degrees about +Y
    float pitch_ = 0;  // degrees about +X, positive looks down
    Vec2 lastMouse_{0, 0};
    bool dragging_ = false;
};

}  // namespace engine
