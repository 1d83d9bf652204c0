/*
 * Drains SDL's queue and offers each event to the window first, then to the input layer,
 * refreshing both screen sizes on a resize before the input layer sees that event.
 */
#include "engine/render/EventRouter.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "engine/ui/UISystem.h"

namespace engine {

// The systems are looked up once, here, and either may be null; syncing at once gives them sizes
// before any resize event arrives.
EventRouter::EventRouter(Window& window, World& world)
    : window_(window), input_(world.Find<Input>()), ui_(world.Find<UISystem>()) {
    SyncSizes();
}

void EventRouter::SyncSizes() {
    if (ui_) ui_->SetScreenSize(window_.drawableWidth(), window_.drawableHeight());
    if (input_) {
        input_->SetScreenSize(window_.drawableWidth(), window_.drawableHeight());
        input_->SetWindowUnits(window_.width(), window_.height());
    }
}

Vec2 EventRouter::ToScreen(float x, float y) const {
    // At least 1, so a zero-sized window cannot divide by zero.
    float w = static_cast<float>(std::max(window_.width(), 1));
    float h = static_cast<float>(std::max(window_.height(), 1));
    // Flips y and scales units to pixels: in an 800x600 window with a 1600x1200 drawable, (200,
    // 150) becomes (400, 900).
    return {x / w * static_cast<float>(window_.drawableWidth()),
            (h - y) / h * static_cast<float>(window_.drawableHeight())};
}

void EventRouter::PollAll() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Handle(event);
}

void EventRouter::Handle(const SDL_Event& event) {
    if (window_.HandleEvent(event)) return;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        SyncSizes();
    }
    // The interface hears the pointer from the input's frame state (PointerBridge), never
    // from here as well: two routes made one click two.
    if (input_) input_->HandleSdlEvent(event);
}

}  // namespace engine
