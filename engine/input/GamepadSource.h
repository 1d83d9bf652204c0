#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class Log;

// The game controllers SDL knows: opens each one as it is plugged in, numbers them by slot
// (the lowest free one) and turns their events into input events. A pad that is pulled out
// lets go of everything it held, so that nothing stays pressed.
class GamepadSource {
public:
    explicit GamepadSource(Log& log);
    ~GamepadSource();
    GamepadSource(const GamepadSource&) = delete;
    GamepadSource& operator=(const GamepadSource&) = delete;

    // Handles SDL_CONTROLLER* events; false for any other event.
    bool Translate(const SDL_Event& event, std::vector<InputEvent>& out);

private:
    struct CloseController {
        void operator()(SDL_GameController* controller) const noexcept;
    };
    struct Pad {
        SDL_JoystickID id = -1;  // -1: the slot is free
        std::unique_ptr<SDL_GameController, CloseController> controller;
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> held{};
        std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
    };

    // The slot of the pad with SDL instance `id`, taking a free one for a pad not seen before
    // (one opened before this source existed).
    int SlotOf(SDL_JoystickID id);
    void Open(int deviceIndex);
    void Remove(SDL_JoystickID id, std::vector<InputEvent>& out);

    Log& log_;
    std::vector<Pad> pads_;
};

}  // namespace engine
