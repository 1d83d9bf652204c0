/*
 * Holds three small input components that work independently of each other. AnimationController
 * turns calls to its four methods into animator triggers. RotateController reduces touch or mouse
 * to one pointer with a press, hold and release, and turns its object by the pointer's movement
 * between frames. OnValueChange only registers its field and method here.
 */
#include "game/player/AnimationController.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"

namespace game {

void AnimationController::Bind(engine::ClassRegistry& r) {
    engine::Class<AnimationController>(r, "AnimationController")
        .Method("go", &AnimationController::go)
        .Method("back", &AnimationController::back)
        .Method("left", &AnimationController::left)
        .Method("right", &AnimationController::right);
}

void AnimationController::Start() {
    animator = gameObject().GetComponent<engine::Animator>();
    character = gameObject().GetComponent<engine::CapsuleCollider>();
}

// The four move methods use the animator that Start looked up, so Start has to run before them.
void AnimationController::go() {
    animator->SetTrigger("go");
}
void AnimationController::back() {
    animator->SetTrigger("back");
}
void AnimationController::left() {
    animator->SetTrigger("left");
}
void AnimationController::right() {
    animator->SetTrigger("right");
}

void RotateController::Bind(engine::ClassRegistry& r) {
    engine::Class<RotateController>(r, "RotateController")
        .Field("startPos", &RotateController::startPos);
}

void RotateController::Update() {
    engine::Input& input = world().Get<engine::Input>();
    bool down = false;
    bool held = false;
    bool up = false;
    engine::Vec2 at{0, 0};
    if (input.touchCount() > 0) {
        const engine::Touch touch = input.GetTouch(0);
        at = touch.position;
        down = touch.phase == engine::TouchPhase::Began;
        up =
            touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
        // A finger at rest counts as held too; its movement is then 0 and so is the turn.
        held = !down && !up;
    } else {
        at = input.mousePosition();
        down = input.GetMouseButtonDown(0);
        held = input.GetMouseButton(0);
        up = input.GetMouseButtonUp(0);
    }
    // Under a modal panel the pointer is the panel's: no turn, and the drag starts afresh from
    // where the pointer is when the panel goes.
    if (input.modal()) {
        startPos = at;
        return;
    }
    float turn = 0;
    // The press is tested before the hold, because a mouse button can report both in one frame;
    // measuring from the old startPos would then make the object jump.
    if (down) {
        startPos = at;
    } else if (held) {
        // Since startPos follows the pointer, only this frame's movement counts: going from x 300
        // to x 312 turns the object by 12 degrees.
        turn = at.x - startPos.x;
        startPos = at;
    } else if (up) {
        startPos = {0, 0};
    }
    transform().Rotate(engine::kUp, turn, engine::Space::World);
}

void OnValueChange::Bind(engine::ClassRegistry& r) {
    engine::Class<OnValueChange>(r, "OnValueChange")
        .Field("value", &OnValueChange::value)
        .Method("ValueChange", &OnValueChange::ValueChange);
}

}  // namespace game
