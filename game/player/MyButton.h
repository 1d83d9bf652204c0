#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// A touch button that can be polled like a key: held, and the frame right after a press or a
// release.
class MyButton : public engine::Component, public engine::PointerHandler {
public:
    static void Bind(engine::ClassRegistry& registry);

    bool state = false;     // held
    int lastPressed = -1;   // frame of the last press; -1 never
    int LastReleased = -1;  // frame of the last release; -1 never

    bool GetButton() const { return state; }
    bool GetButtonDown() const;
    bool GetButtonUp() const;
    bool GetButton_() const { return GetButton(); }
    bool GetButtonDown_() const { return GetButtonDown(); }
    bool GetButtonUp_() const { return GetButtonUp(); }

    void OnPointerDown(const engine::PointerEventData&) override;
    void OnPointerUp(const engine::PointerEventData&) override;

private:
    int Frame() const;
};

}  // namespace game
