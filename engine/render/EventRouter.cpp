/*
 * Passes each SDL event through a fixed order of takers: the window first, which can end the
 * matter, then the input layer, then the interface. Mouse and finger positions both go through
 * ToScreen before the interface gets them, and each carries a pointer id so that several touches
 * stay apart. Input and UISystem are looked up once, in the constructor, and either may be null.
 * PollAll drains the queue through Handle.
 */
#include "engine/render/EventRouter.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// Pointer 0 is the mouse; fingers take the ids above it.
constexpr int kFirstFingerPointer = 1;

}  // namespace

EventRouter::EventRouter(Window& window, World& world)
    : window_(window), input_(world.Find<Input>()), ui_(world.Find<UISystem>()) {
    // The first sizes are pushed here, since a size event comes only when the window changes.
    SyncSizes();
}

void EventRouter::SyncSizes() {
    // The interface works in drawable pixels, the input layer in window units; on a high-density
    // display the two differ.
    if (ui_) ui_->SetScreenSize(window_.drawableWidth(), window_.drawableHeight());
    if (input_) input_->SetScreenSize(window_.width(), window_.height());
}

Vec2 EventRouter::ToScreen(float x, float y) const {
    // At least 1, so a window of zero size does not divide by zero.
    float w = static_cast<float>(std::max(window_.width(), 1));
    float h = static_cast<float>(std::max(window_.height(), 1));
    // With an 800 x 600 window and a 1600 x 1200 drawable, (200, 150) becomes (400, 900).
    return {x / w * static_cast<float>(window_.drawableWidth()),
            (h - y) / h * static_cast<float>(window_.drawableHeight())};
}

// Gives a finger the same id until it lifts; a new one gets one more than the highest in use. With
// 1 and 2 down and 1 lifted, the next finger gets 3; once all are up, numbering starts at 1 again.
int EventRouter::PointerOf(SDL_FingerID finger) {
    auto found = fingers_.find(finger);
    if (found != fingers_.end()) return found->second;
    int id = kFirstFingerPointer;
    for (const auto& [other, pointer] : fingers_) {
        if (pointer >= id) id = pointer + 1;
    }
    fingers_[finger] = id;
    return id;
}

void EventRouter::PollAll() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Handle(event);
}

void EventRouter::Handle(const SDL_Event& event) {
    // Whatever the window returns true for stops here, so a size change reaches SyncSizes only if
    // the window returns false for it.
    if (window_.HandleEvent(event)) return;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        SyncSizes();
    }
    if (input_) input_->HandleSdlEvent(event);
    if (!ui_) return;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Fingers reach the interface as themselves, not as the mouse SDL makes of them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            Vec2 at =
                ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                ui_->PointerDown(at, 0);
            } else {
                ui_->PointerUp(at, 0);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            ui_->PointerMove(
                ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
                0);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come as fractions of the window, y down.
            float w = static_cast<float>(window_.width()), h = static_cast<float>(window_.height());
            // ToScreen expects window units, so the fractions are scaled up first.
            Vec2 at = ToScreen(event.tfinger.x * w, event.tfinger.y * h);
            int pointer = PointerOf(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                ui_->PointerDown(at, pointer);
            } else if (event.type == SDL_FINGERMOTION) {
                ui_->PointerMove(at, pointer);
            } else {
                ui_->PointerUp(at, pointer);
                // Forgotten only after PointerUp has used the id.
                fingers_.erase(event.tfinger.fingerId);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
