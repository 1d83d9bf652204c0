#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// One pointer event, in screen pixels with the origin at the bottom left.
struct PointerEventData {
    int pointerId = 0;  // -1 the mouse, else the touch's finger id
    // The frame the event is delivered in (Time::frameCount): the widgets hear the pointer at
    // the start of the frame in which the behaviours first see it.
    long long frameCount = 0;
    Vec2 position{0, 0};
    Vec2 pressPosition{0, 0};  // where this pointer went down
    Vec2 delta{0, 0};          // movement since the last event of this pointer
    // The object that got the down; null when it missed every widget.
    GameObject* pressObject = nullptr;
    // The object of the topmost raycast target under `position`, or null.
    GameObject* hitObject = nullptr;
};

// Pointer callbacks for behaviours, inherited beside Component:
//   class MyButton : public Component, public PointerHandler { ... };
// The down goes to the handlers on the first object, from the widget under the pointer up
// through its parents, that has any; the drags and the up go to the handlers on that same
// object, wherever the pointer is by then. Each call runs through the world's catch point.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // The pointer moved while held.
    virtual void OnDrag(const PointerEventData&) {}
};

}  // namespace engine
