#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/input/Pad.h"

namespace engine {

enum class InputEventKind {
    KeyDown,
    KeyUp,
    PointerMove,
    PointerDown,
    PointerUp,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    // On-screen controls, which set a named axis or button directly.
    AxisSet,
    ButtonDown,
    ButtonUp,
    PadAxis,
    PadButtonDown,
    PadButtonUp,
};

// One thing that happened to an input device, in the game's units: every source (the window's
// SDL events, on-screen controls, scripts, replays) is turned into these, and recordings hold
// them as text.
struct InputEvent {
    InputEventKind kind = InputEventKind::KeyDown;
    Key key = Key::None;
    int index = 0;            // mouse button (0 left, 1 right, 2 middle, 3 and 4 side) or pad slot
    std::int64_t finger = 0;  // the platform's id of a touching finger
    int control = 0;          // a PadAxis or PadButton
    Vec2 position{0, 0};      // screen pixels from the bottom-left corner
    float value = 0;          // axis value, -1 to 1
    std::string name;         // the named axis or button of an on-screen control

    static InputEvent KeyDown(Key key);
    static InputEvent KeyUp(Key key);
    static InputEvent PointerMove(Vec2 position);
    static InputEvent PointerDown(int button);
    static InputEvent PointerUp(int button);
    static InputEvent TouchDown(std::int64_t finger, Vec2 position);
    static InputEvent TouchMove(std::int64_t finger, Vec2 position);
    static InputEvent TouchUp(std::int64_t finger, Vec2 position);
    static InputEvent TouchCancel(std::int64_t finger, Vec2 position);
    static InputEvent Axis(std::string name, float value);
    static InputEvent Button(std::string name, bool down);
    static InputEvent PadAxis(int pad, engine::PadAxis axis, float value);
    static InputEvent PadButton(int pad, engine::PadButton button, bool down);

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

inline constexpr int kMouseButtons = 5;

// The shortest text that reads back as exactly `value`.
std::string ExactText(float value);

// The text of an event in a recording, without its frame: "key down a", "touch move 3 10 20.5",
// "axis 0.5 Horizontal". Numbers are written so that they read back bit for bit.
std::string FormatEvent(const InputEvent& event);
// The reverse of FormatEvent. On a fault returns false and says what is wrong in `error`.
bool ParseEvent(std::string_view text, InputEvent& event, std::string& error);

}  // namespace engine
