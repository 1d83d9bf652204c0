/*
 * Turns the input's polled mouse and touch state into the interface's hover, down, move and up
 * calls, once per frame.
 */
#include "engine/setup/PointerBridge.h"

#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace engine {

void PointerBridge::BeginFrame() {
    ui_.NoteFrameStart();
    input_.SetModal(ui_.modalPanel() != nullptr);
    Vec2 mouse = input_.mousePosition();
    // While there are touches, the hover gets no position, so the mouse position counts only
    // without them.
    ui_.PointerHover(input_.touchCount() > 0 ? std::nullopt : std::optional<Vec2>(mouse));
    // Only a press that the interface takes is claimed; a miss stays with the behaviours. Down
    // comes before move and up, so a click within one frame still arrives in order.
    if (input_.GetMouseButtonDown(0) && ui_.PointerDown(mouse, kMousePointer))
        input_.ClaimMouseButton(0);
    if (input_.GetMouseButton(0)) ui_.PointerMove(mouse, kMousePointer);
    if (input_.GetMouseButtonUp(0)) ui_.PointerUp(mouse, kMousePointer);
    for (int i = 0; i < input_.touchCount(); ++i) {
        Touch touch = input_.GetTouch(i);
        switch (touch.phase) {
            case TouchPhase::Began:
                ui_.PointerDown(touch.position, touch.fingerId);
                break;
            case TouchPhase::Moved:
                ui_.PointerMove(touch.position, touch.fingerId);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                ui_.PointerUp(touch.position, touch.fingerId);
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
}

}  // namespace engine
