/*
 * Keeps a value between 0 and 1 and mirrors it in the anchors of the fill and handle rects.
 * Presses and drags become a fraction of the slider's screen width and go through SetValue, which
 * notifies listeners when the clamped value differs.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Slider::SetValue(float newValue) {
    float clamped = Clamp01(newValue);
    bool changed = clamped != value();
    // Stored before the early return, so a loaded 1.7 set to 1 is tidied without a call.
    value_ = clamped;
    if (!changed) return;
    UpdateBars();
    onValueChanged.Invoke(world(), Arg{value_});
}

void Slider::SetValueWithoutNotify(float newValue) {
    value_ = Clamp01(newValue);
    UpdateBars();
}

void Slider::Awake() {
    SetValueWithoutNotify(value_);
}

void Slider::OnPointerDown(const PointerEventData& event) {
    SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEventData& event) {
    SetFromPointer(event.position);
}

void Slider::UpdateBars() {
    if (RectTransform* fill = fillRect.TryGet()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = value_;
    }
    if (RectTransform* handle = handleRect.TryGet()) {
        handle->anchorMin.x = value_;
        handle->anchorMax.x = value_;
    }
}

void Slider::SetFromPointer(Vec2 position) {
    if (!interactable) return;
    auto* ui = world().Find<UISystem>();
    std::optional<Rect> rect = ui ? ui->ScreenRect(gameObject()) : std::nullopt;
    if (!rect || !(rect->width > 0)) return;
    // With x 100 and width 200, a pointer at 150 gives 0.25; SetValue clamps positions beyond the
    // ends.
    SetValue((position.x - rect->x) / rect->width);
}

}  // namespace engine
