#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The buttons and axes of a game pad, in the layout of an Xbox pad (A at the bottom of the
// four face buttons). Numbered as the window layer's game controllers number them, so that
// recordings and bindings keep their meaning.
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,  // the left stick pressed in
    RightStick,
    LeftShoulder,  // LB
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Misc1,
    Paddle1,
    Paddle2,
    Paddle3,
    Paddle4,
    Touchpad,
    Count
};

// Sticks read -1 to 1 (+1 right and down); triggers 0 (let go) to 1 (pulled).
enum class PadAxis { None = -1, LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

inline constexpr int kPadButtons = static_cast<int>(PadButton::Count);
inline constexpr int kPadAxes = static_cast<int>(PadAxis::Count);

// The names recordings and --help use: "a", "leftshoulder", "dpleft"; "leftx", "righttrigger".
// "invalid" for a number outside the enumeration.
const char* PadButtonName(int button);
const char* PadAxisName(int axis);
std::optional<PadButton> PadButtonFromName(std::string_view name);
std::optional<PadAxis> PadAxisFromName(std::string_view name);

}  // namespace engine
