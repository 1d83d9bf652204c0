#pragma once

#include <SDL.h>

#include "engine/core/Math.h"

namespace engine {

class Input;
class UISystem;
class Window;
class World;

// Sends the window's events where they belong: the window's own (closing, fullscreen keys,
// focus) to the window, every other one to the input layer. The interface gets the pointer
// from the input at the start of each frame, as in headless runs and replays.
class EventRouter {
public:
    // The world's Input and UISystem, each when it has one.
    EventRouter(Window& window, World& world);

    // Handles every event waiting in SDL's queue.
    void PollAll();
    void Handle(const SDL_Event& event);
    // Tells the input layer and the interface the window's current size.
    void SyncSizes();

    // A point of the window (units, origin top left) in screen pixels (origin bottom left).
    Vec2 ToScreen(float x, float y) const;

private:
    Window& window_;
    Input* input_;
    UISystem* ui_;
};

}  // namespace engine
