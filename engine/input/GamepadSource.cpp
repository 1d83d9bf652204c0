#include "engine/input/GamepadSource.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void GamepadSource::CloseController::operator()(SDL_GameController* controller) const noexcept {
    SDL_GameControllerClose(controller);
}

GamepadSource::GamepadSource(Log& log) : log_(log) {}
GamepadSource::~GamepadSource() = default;

int GamepadSource::SlotOf(SDL_JoystickID id) {
    for (std::size_t i = 0; i < pads_.size(); ++i) {
        if (pads_[i].id == id) return static_cast<int>(i);
    }
    auto free = std::find_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.id == -1; });
    if (free == pads_.end()) free = pads_.insert(pads_.end(), Pad());
    free->id = id;
    return static_cast<int>(free - pads_.begin());
}

void GamepadSource::Open(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        log_.Warning("input: cannot open game controller " + std::to_string(deviceIndex) + " (" +
                     SDL_GetError() + ")");
        return;
    }
    std::unique_ptr<SDL_GameController, CloseController> owned(controller);
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    Pad& pad = pads_[static_cast<std::size_t>(SlotOf(id))];
    // SDL reports pads present at start-up as added too; a pad already open stays as it is.
    if (!pad.controller) pad.controller = std::move(owned);
    const char* name = SDL_GameControllerName(controller);
    log_.Info("input: game controller \"" + std::string(name ? name : "unnamed") + "\" on pad " +
              std::to_string(SlotOf(id)));
}

void GamepadSource::Remove(SDL_JoystickID id, std::vector<InputEvent>& out) {
    for (std::size_t slot = 0; slot < pads_.size(); ++slot) {
        Pad& pad = pads_[slot];
        if (pad.id != id) continue;
        const int s = static_cast<int>(slot);
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            if (pad.held[static_cast<std::size_t>(b)])
                out.push_back(
                    InputEvent::PadButton(s, static_cast<SDL_GameControllerButton>(b), false));
        }
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
            if (pad.axes[static_cast<std::size_t>(a)] != 0)
                out.push_back(InputEvent::PadAxis(s, static_cast<SDL_GameControllerAxis>(a), 0));
        }
        pad = Pad();
        log_.Info("input: pad " + std::to_string(s) + " disconnected");
        return;
    }
}

bool GamepadSource::Translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Remove(event.cdevice.which, out);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            const int slot = SlotOf(event.caxis.which);
            const int axis = event.caxis.axis;
            if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return true;
            const float value = std::clamp(event.caxis.value / 32767.0f, -1.0f, 1.0f);
            float& last =
                pads_[static_cast<std::size_t>(slot)].axes[static_cast<std::size_t>(axis)];
            if (value != last) {
                last = value;
                out.push_back(
                    InputEvent::PadAxis(slot, static_cast<SDL_GameControllerAxis>(axis), value));
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int slot = SlotOf(event.cbutton.which);
            const int button = event.cbutton.button;
            if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return true;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            bool& held =
                pads_[static_cast<std::size_t>(slot)].held[static_cast<std::size_t>(button)];
            if (held != down) {
                held = down;
                out.push_back(InputEvent::PadButton(
                    slot, static_cast<SDL_GameControllerButton>(button), down));
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine
