#pragma once

#include <optional>
#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/CallList.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class RectTransform;

// A thumb stick on the screen. The widgets of its object (and of the objects inside it) are
// its drag area: a touch or the mouse that goes down there owns the stick until it lifts; other
// fingers that land on it meanwhile are ignored, and fingers elsewhere go on working. The
// stick's value is the owner's offset from the centre of the object's rect, over `radius`,
// kept within length 1; inside `deadZone` it is 0, and past it the rest is rescaled to 0..1 so
// the value starts from 0. The `knob` follows the finger, held within `radius`; on release,
// or when the stick is switched off, the knob and the value go back to the centre.
//
// The value is published as the named axes `horizontalAxis` and `verticalAxis` (the behaviours
// read them from the next frame on) and each change calls `onValueChanged` with the 2-vector.
class OnScreenJoystick : public Component, public PointerHandler {
public:
    static void Bind(ClassRegistry& registry);

    Ref<RectTransform> knob;                    // moved by the stick; none: nothing moves
    float radius = 100;                         // reference pixels of the canvas, > 0
    float deadZone = 0.1f;                      // fraction of `radius`, 0 to < 1
    std::string horizontalAxis = "Horizontal";  // empty: not published
    std::string verticalAxis = "Vertical";      // empty: not published
    CallList onValueChanged;

    // -1..1 on each axis, length at most 1.
    Vec2 value() const { return value_; }
    bool held() const { return owner_.has_value(); }

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

private:
    void Follow(Vec2 screen);
    void Release();
    // Moves the knob to `offset` (reference pixels from its rest) and publishes `next`.
    void Show(Vec2 offset, Vec2 next);

    std::optional<int> owner_;  // the pointer that holds the stick
    Vec2 value_{0, 0};
    Vec2 knobRest_{0, 0};  // the knob's anchored position at rest
    int source_ = -1;      // this stick's source in the input; -1 until it first publishes
};

}  // namespace engine
