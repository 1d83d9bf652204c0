#pragma once

#include <memory>
#include <vector>

#include "engine/input/InputEvent.h"

union SDL_Event;

namespace engine {

class Log;

// The game controllers SDL knows: opens each one as it is plugged in, numbers them by slot
// (the lowest free one) and turns their events into input events. A pad that is pulled out
// lets go of everything it held, so that nothing stays pressed. SDL stays inside its source
// file.
class GamepadSource {
public:
    explicit GamepadSource(Log& log);
    ~GamepadSource();
    GamepadSource(const GamepadSource&) = delete;
    GamepadSource& operator=(const GamepadSource&) = delete;

    // Handles SDL_CONTROLLER* events; false for any other event.
    bool Translate(const SDL_Event& event, std::vector<InputEvent>& out);

private:
    struct Pads;
    std::unique_ptr<Pads> pads_;
};

}  // namespace engine
