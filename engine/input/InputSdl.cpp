// The window's SDL events, turned into the input's own events. With the pads' source, the only
// part of the input layer that sees SDL, so behaviours that include Input.h do not.
#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {

namespace {

// SDL numbers mouse buttons left 1, middle 2, right 3; the game counts left 0, right 1,
// middle 2.
int GameMouseButton(Uint8 sdlButton) {
    // The result is also an index into liveMouse_, and -1 marks a button the game does not count.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

}  // namespace

void Input::HandleSdlEvent(const SDL_Event& event) {
    std::vector<InputEvent> out;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) break;
            std::optional<Key> key = KeyFromSdl(event.key.keysym.sym);
            if (!key) break;
            if (event.type == SDL_KEYDOWN) {
                liveKeys_.insert(*key);
                out.push_back(InputEvent::KeyDown(*key));
            } else {
                liveKeys_.erase(*key);
                out.push_back(InputEvent::KeyUp(*key));
            }
            break;
        }
        // SDL copies each finger as a mouse (and, where asked, the mouse as a finger); heard
        // both ways, one tap would press a widget twice, so only the device itself counts.
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            MovePointer(event.motion.x, event.motion.y, out);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            MovePointer(event.button.x, event.button.y, out);
            const int button = GameMouseButton(event.button.button);
            if (button < 0) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            liveMouse_[static_cast<std::size_t>(button)] = down;
            out.push_back(down ? InputEvent::PointerDown(button) : InputEvent::PointerUp(button));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // SDL gives fingers as fractions of the window from its top-left corner.
            const Vec2 position(event.tfinger.x * static_cast<float>(screenWidth_),
                                (1 - event.tfinger.y) * static_cast<float>(screenHeight_));
            const std::int64_t finger = event.tfinger.fingerId;
            if (event.type == SDL_FINGERDOWN) {
                liveTouches_[finger] = position;
                out.push_back(InputEvent::TouchDown(finger, position));
            } else if (event.type == SDL_FINGERMOTION) {
                liveTouches_[finger] = position;
                out.push_back(InputEvent::TouchMove(finger, position));
            } else {
                liveTouches_.erase(finger);
                out.push_back(InputEvent::TouchUp(finger, position));
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                SetWindowUnits(event.window.data1, event.window.data2);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ReleaseEverythingLive(out);
            }
            break;
        default:
            gamepads_.Translate(event, out);
            break;
    }
    for (InputEvent& e : out)
        Feed(std::move(e));
}

}  // namespace engine
