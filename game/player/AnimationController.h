#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/CapsuleCollider.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Four buttons that set the move triggers "go", "back", "left" and "right".
class AnimationController : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::CapsuleCollider> character;  // looked up, not used further

    void Start() override;

    void go();
    void back();
    void left();
    void right();
};

// Turns its object about the world's vertical axis by the pointer's horizontal drag, one degree
// per pixel.
class RotateController : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Vec2 startPos{0, 0};  // pointer position of the previous frame, pixels

    void Update() override;
};

// Keeps the last value a joystick reported.
class OnValueChange : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Vec2 value{0, 0};

    void ValueChange(const engine::Vec2& val) { value = val; }
};

}  // namespace game
