/*
 * Translates pad button and axis numbers to names and back. The tables are indexed by enumerator
 * value, so their order must follow PadButton and PadAxis.
 */
#include "engine/input/Pad.h"

#include <iterator>

namespace engine {

namespace {

constexpr const char* kButtonNames[] = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
    "misc1",
    "paddle1",
    "paddle2",
    "paddle3",
    "paddle4",
    "touchpad",
};
// Catches a missing or extra name, but not two that have changed places.
static_assert(std::size(kButtonNames) == kPadButtons, "a pad button without a name");

constexpr const char* kAxisNames[] = {"leftx",  "lefty",       "rightx",
                                      "righty", "lefttrigger", "righttrigger"};
static_assert(std::size(kAxisNames) == kPadAxes, "a pad axis without a name");

}  // namespace

const char* PadButtonName(int button) {
    return button >= 0 && button < kPadButtons ? kButtonNames[button] : "invalid";
}

const char* PadAxisName(int axis) {
    // PadAxis::None is -1 and so reads as "invalid".
    return axis >= 0 && axis < kPadAxes ? kAxisNames[axis] : "invalid";
}

// Inverse of PadButtonName for real buttons; "invalid" gives nullopt.
std::optional<PadButton> PadButtonFromName(std::string_view name) {
    for (int i = 0; i < kPadButtons; ++i) {
        if (name == kButtonNames[i]) return static_cast<PadButton>(i);
    }
    return std::nullopt;
}

std::optional<PadAxis> PadAxisFromName(std::string_view name) {
    // Starting at 0 means no name leads to PadAxis::None.
    for (int i = 0; i < kPadAxes; ++i) {
        if (name == kAxisNames[i]) return static_cast<PadAxis>(i);
    }
    return std::nullopt;
}

}  // namespace engine
