/*
 * Converts one pointer's position into a stick value and a knob position. Down and drag events go
 * through Follow, while lifting or disabling goes through Release; both end in Show, which moves
 * the knob, then publishes the value if it changed.
 */
#include "engine/ui/OnScreenJoystick.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void OnScreenJoystick::Bind(ClassRegistry& registry) {
    Class<OnScreenJoystick>(registry, "OnScreenJoystick")
        .Field("knob", &OnScreenJoystick::knob)
        .Field("radius", &OnScreenJoystick::radius)
        .Field("deadZone", &OnScreenJoystick::deadZone)
        .Field("horizontalAxis", &OnScreenJoystick::horizontalAxis)
        .Field("verticalAxis", &OnScreenJoystick::verticalAxis)
        .Field("onValueChanged", &OnScreenJoystick::onValueChanged);
}

void OnScreenJoystick::Awake() {
    // The rest position is captured once, because Show later overwrites anchoredPosition with rest
    // plus offset.
    if (RectTransform* k = knob.TryGet()) knobRest_ = k->anchoredPosition;
}

// A stick switched off (the controls hidden during a throw) must not leave the robot walking.
void OnScreenJoystick::OnDisable() {
    Release();
}

void OnScreenJoystick::OnPointerDown(const PointerEventData& event) {
    if (owner_) return;
    owner_ = event.pointerId;
    Follow(event.position);
}

void OnScreenJoystick::OnDrag(const PointerEventData& event) {
    if (owner_ == event.pointerId) Follow(event.position);
}

void OnScreenJoystick::OnPointerUp(const PointerEventData& event) {
    if (owner_ == event.pointerId) Release();
}

void OnScreenJoystick::Follow(Vec2 screen) {
    auto* ui = world().Find<UISystem>();
    std::optional<Rect> rect = ui ? ui->ScreenRect(gameObject()) : std::nullopt;
    // Without a rect the pointer still owns the stick, but value and knob stay as they were.
    if (!rect) return;
    const float scale = ui->ScaleOf(gameObject());
    const float reach = radius * scale;  // screen pixels
    if (!(reach > 0)) return;
    Vec2 offset = screen - rect->center();
    const float distance = glm::length(offset);
    // Shortens the offset to the radius while keeping its direction.
    if (distance > reach) offset *= reach / distance;

    const Vec2 raw = offset / reach;
    const float magnitude = glm::length(raw);
    // The cap of 0.99 keeps the divisor `1 - zone` above zero.
    const float zone = std::clamp(deadZone, 0.0f, 0.99f);
    Vec2 next(0, 0);
    // With radius 100, scale 2 and dead zone 0.1, an offset of 110 pixels gives magnitude 0.55 and
    // a value of 0.45 / 0.9 = 0.5. A magnitude of zero never passes the test, so the division is
    // defined.
    if (magnitude > zone) next = raw / magnitude * std::min(1.0f, (magnitude - zone) / (1 - zone));
    // Divided by the scale because the knob is placed in reference pixels: 110 becomes 55.
    Show(offset / scale, next);
}

void OnScreenJoystick::Release() {
    owner_.reset();
    Show(Vec2(0, 0), Vec2(0, 0));
}

void OnScreenJoystick::Show(Vec2 offset, Vec2 next) {
    if (RectTransform* k = knob.TryGet()) k->anchoredPosition = knobRest_ + offset;
    // Tested after the knob has moved, so the knob follows the finger inside the dead zone while
    // nothing is published. It also keeps releasing an idle stick silent.
    if (next == value_) return;
    value_ = next;
    if (auto* input = world().Find<Input>()) {
        if (source_ < 0) source_ = input->NewControlSource();
        if (!horizontalAxis.empty()) input->SetVirtualAxis(horizontalAxis, value_.x, source_);
        if (!verticalAxis.empty()) input->SetVirtualAxis(verticalAxis, value_.y, source_);
    }
    onValueChanged.Invoke(world(), Arg{value_});
}

}  // namespace engine
