/*
 * Records the frame numbers of pointer presses and releases so that other code can poll them.
 */
#include "game/player/MyButton.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"

namespace game {

void MyButton::Bind(engine::ClassRegistry& r) {
    engine::Class<MyButton>(r, "MyButton")
        .Field("state", &MyButton::state)
        .Field("lastPressed", &MyButton::lastPressed)
        .Field("LastReleased", &MyButton::LastReleased);
}

int MyButton::Frame() const {
    return static_cast<int>(world().time().frameCount);
}

bool MyButton::GetButtonDown() const {
    // A press in frame 100 reads as down only in frame 101, so each poller sees it for one full
    // frame, whatever order components update in.
    return lastPressed != -1 && Frame() == lastPressed + 1;
}

bool MyButton::GetButtonUp() const {
    return LastReleased != -1 && Frame() == LastReleased + 1;
}

void MyButton::OnPointerDown(const engine::PointerEventData&) {
    state = true;
    lastPressed = Frame();
}

void MyButton::OnPointerUp(const engine::PointerEventData&) {
    state = false;
    LastReleased = Frame();
}

}  // namespace game
