#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/CallList.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;

// A bar with a value from 0 (left) to 1 (right). `fillRect`, when set, is stretched from the
// left edge of its parent to the value, and `handleRect` is anchored at the value. While
// interactable, pressing or dragging on the slider sets the value from the pointer's position
// along its rect. Every change of the value calls `onValueChanged` with the new value (calls
// in scene data that give no argument receive it).
class Slider : public Component, public PointerHandler {
public:
    CallList onValueChanged;
    bool interactable = true;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float value() const { return Clamp01(value_); }
    // Kept within 0..1; a change updates the bars and calls onValueChanged.
    void SetValue(float newValue);
    // The same without calling onValueChanged.
    void SetValueWithoutNotify(float newValue);

    void Awake() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;

private:
    friend void RegisterUIClasses(ClassRegistry&);

    void UpdateBars();
    void SetFromPointer(Vec2 position);

    float value_ = 0;  // scene data may hold any number; read through value()
};

}  // namespace engine
