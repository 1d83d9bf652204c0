/*
 * Keeps yaw and pitch as its own numbers and rebuilds the rotation from them each frame, then
 * moves along the new directions. Start takes the angles from the transform; after that, Update
 * overwrites any rotation set elsewhere, and roll is always zero.
 */
#include "engine/render/FreeCamera.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// Angles in [0, 360) as signed ones, so pitch limits can be applied.
float Signed(float degrees) {
    // 350 becomes -10; without this the clamp in Update would turn a slight upward look into 89
    // down.
    float a = NormalizeAngle(degrees);
    return a > 180 ? a - 360 : a;
}

}  // namespace

void FreeCamera::Start() {
    Vec3 euler = transform().eulerAngles();
    pitch_ = Signed(euler.x);
    yaw_ = Signed(euler.y);
}

void FreeCamera::Update() {
    Input* input = world().Find<Input>();
    if (!input) return;
    float dt = world().time().unscaledDeltaTime;

    auto axis = [&](Key plus, Key plusAlt, Key minus, Key minusAlt) {
        return (input->GetKey(plus) || input->GetKey(plusAlt) ? 1.0f : 0.0f) -
               (input->GetKey(minus) || input->GetKey(minusAlt) ? 1.0f : 0.0f);
    };
    yaw_ += axis(Key::E, Key::None, Key::Q, Key::None) * turnSpeed * dt;

    Vec2 mouse = input->mousePosition();
    const UISystem* ui = world().Find<UISystem>();
    // Only the left button yields to a widget; the right one turns the view even then.
    bool widgetHeld = ui && ui->PressedObject(0);
    bool held = (input->GetMouseButton(0) && !widgetHeld) || input->GetMouseButton(1);
    // The first frame of a press only records the position, so the view does not jump by the
    // distance the mouse moved before it.
    if (held && dragging_) {
        Vec2 delta = mouse - lastMouse_;
        yaw_ += delta.x * dragSensitivity;
        pitch_ -= delta.y * dragSensitivity;  // screen y grows upwards; moving up looks up
    }
    dragging_ = held;
    lastMouse_ = mouse;
    // Short of 90, where yaw and roll would turn about the same axis.
    pitch_ = std::clamp(pitch_, -89.0f, 89.0f);
    transform().SetRotation(QuatFromEuler(Vec3(pitch_, yaw_, 0)));

    Vec3 move(axis(Key::D, Key::Right, Key::A, Key::Left),
              axis(Key::R, Key::PageUp, Key::F, Key::PageDown),
              axis(Key::W, Key::Up, Key::S, Key::Down));
    // Normalizing a zero vector would give NaN.
    if (move != Vec3(0)) {
        bool fast = input->GetKey(Key::LeftShift) || input->GetKey(Key::RightShift);
        // Forward and sideways follow the view, pitch included, while rising and sinking stay on
        // the world's Y.
        Vec3 world = transform().rotation() * Vec3(move.x, 0, move.z) + Vec3(0, move.y, 0);
        transform().SetPosition(transform().position() +
                                glm::normalize(world) * moveSpeed * (fast ? 3.0f : 1.0f) * dt);
    }
}

}  // namespace engine
