/*
 * Turns SDL's game controller events into engine input events, passing on changes only. Translate
 * is the entry: it hands arrivals and departures to Pads::Open and Pads::Remove, and compares axis
 * and button events with the last state kept in the pad's slot before it appends to the caller's
 * list. That same state tells Remove which releases to send. SDL names a pad by device index when
 * it is added and by instance id afterwards; SlotOf maps the id to the slot number that the output
 * carries.
 */
#include "engine/input/GamepadSource.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"

namespace engine {

// Translate casts SDL's raw numbers straight to PadButton and PadAxis, so a differing order would
// silently mix up controls. Equal counts cannot show a swap, hence the spot checks below.
static_assert(kPadButtons == SDL_CONTROLLER_BUTTON_MAX, "pad buttons numbered as SDL's");
static_assert(kPadAxes == SDL_CONTROLLER_AXIS_MAX, "pad axes numbered as SDL's");
static_assert(static_cast<int>(PadButton::LeftShoulder) == SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
static_assert(static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(static_cast<int>(PadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

namespace {

struct CloseController {
    void operator()(SDL_GameController* controller) const noexcept {
        SDL_GameControllerClose(controller);
    }
};

struct Pad {
    SDL_JoystickID id = -1;  // -1: the slot is free
    std::unique_ptr<SDL_GameController, CloseController> controller;
    std::array<bool, kPadButtons> held{};
    std::array<float, kPadAxes> axes{};
};

}  // namespace

struct GamepadSource::Pads {
    Log& log;
    // The index is the pad number in the events. Slots are freed in place and never erased: with
    // pads on 0, 1 and 2, pulling 1 leaves 2 where it is, and the next new pad takes 1.
    std::vector<Pad> slots;

    // The slot of the pad with SDL instance `id`, taking a free one for a pad not seen before
    // (one opened before this source existed).
    int SlotOf(SDL_JoystickID id) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].id == id) return static_cast<int>(i);
        }
        // Reached only when no slot has the id, so a known pad keeps its number even if a lower
        // slot is free.
        auto free =
            std::find_if(slots.begin(), slots.end(), [](const Pad& p) { return p.id == -1; });
        if (free == slots.end()) free = slots.insert(slots.end(), Pad());
        free->id = id;
        return static_cast<int>(free - slots.begin());
    }

    void Open(int deviceIndex) {
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller) {
            log.Warning("input: cannot open game controller " + std::to_string(deviceIndex) + " (" +
                        SDL_GetError() + ")");
            return;
        }
        // SDL counts the opens of a device, so this one needs its own close: it moves into the
        // slot or, if the slot already has a controller, is dropped when owned goes out of scope.
        std::unique_ptr<SDL_GameController, CloseController> owned(controller);
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        Pad& pad = slots[static_cast<std::size_t>(SlotOf(id))];
        // SDL reports pads present at start-up as added too; a pad already open stays as it is.
        if (!pad.controller) pad.controller = std::move(owned);
        const char* name = SDL_GameControllerName(controller);
        log.Info("input: game controller \"" + std::string(name ? name : "unnamed") + "\" on pad " +
                 std::to_string(SlotOf(id)));
    }

    void Remove(SDL_JoystickID id, std::vector<InputEvent>& out) {
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            Pad& pad = slots[slot];
            if (pad.id != id) continue;
            const int s = static_cast<int>(slot);
            // The state is read before the slot is overwritten below, which also closes the
            // controller. An axis last at 0.7 yields an event with 0.
            for (int b = 0; b < kPadButtons; ++b) {
                if (pad.held[static_cast<std::size_t>(b)])
                    out.push_back(InputEvent::PadButton(s, static_cast<PadButton>(b), false));
            }
            for (int a = 0; a < kPadAxes; ++a) {
                if (pad.axes[static_cast<std::size_t>(a)] != 0)
                    out.push_back(InputEvent::PadAxis(s, static_cast<PadAxis>(a), 0));
            }
            pad = Pad();
            log.Info("input: pad " + std::to_string(s) + " disconnected");
            return;
        }
    }
};

GamepadSource::GamepadSource(Log& log) : pads_(std::make_unique<Pads>(Pads{log, {}})) {}
// Defined here because unique_ptr needs the complete Pads to delete it.
GamepadSource::~GamepadSource() = default;

bool GamepadSource::Translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            pads_->Open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            pads_->Remove(event.cdevice.which, out);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            // SlotOf may grow the vector, so it runs before a reference into slots is taken.
            const int slot = pads_->SlotOf(event.caxis.which);
            const int axis = event.caxis.axis;
            if (axis < 0 || axis >= kPadAxes) return true;
            // SDL's range is -32768 to 32767, so the lowest value gives about -1.00003 and is
            // clamped to -1.
            const float value = std::clamp(event.caxis.value / 32767.0f, -1.0f, 1.0f);
            float& last =
                pads_->slots[static_cast<std::size_t>(slot)].axes[static_cast<std::size_t>(axis)];
            if (value != last) {
                last = value;
                out.push_back(InputEvent::PadAxis(slot, static_cast<PadAxis>(axis), value));
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int slot = pads_->SlotOf(event.cbutton.which);
            const int button = event.cbutton.button;
            if (button < 0 || button >= kPadButtons) return true;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            bool& held =
                pads_->slots[static_cast<std::size_t>(slot)].held[static_cast<std::size_t>(button)];
            if (held != down) {
                held = down;
                out.push_back(InputEvent::PadButton(slot, static_cast<PadButton>(button), down));
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine
