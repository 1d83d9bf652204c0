#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Key.h"
#include "engine/input/Pad.h"

namespace engine {

// Which way a mouse drag works an axis.
enum class MouseDrag { None, X, Y };

// A named axis, -1 to 1. Keys and pad buttons give -1, 0 or 1, eased by `sensitivity` and
// `gravity` in GetAxis; a pad stick gives its own value past the dead zone; a mouse drag gives
// its offset from where its button went down, as a stick under the pointer would.
struct AxisBinding {
    std::string name;
    std::vector<Key> negativeKeys;
    std::vector<Key> positiveKeys;
    std::vector<PadButton> padNegative;
    std::vector<PadButton> padPositive;
    PadAxis padAxis = PadAxis::None;
    bool invertPadAxis = false;  // pad sticks read +1 down; "up is positive" needs the flip
    float deadZone = 0.19f;      // stick values below it read 0; the rest is rescaled to 0..1
    float sensitivity = 3;       // units per second towards a pressed key's value; 0: at once
    float gravity = 3;           // units per second back to 0 once the keys are let go
    bool snap = true;            // pressing the opposite way jumps to 0 first
    MouseDrag mouseDrag = MouseDrag::None;
    int mouseDragButton = 1;       // 0 left, 1 right, 2 middle
    float mouseDragRange = 150;    // screen pixels of drag that give 1, > 0
    bool invertMouseDrag = false;  // a drag up (or right) reads negative
    // Mouse buttons that push the axis like its keys (0 left .. 4); a press the interface took
    // does not count.
    std::vector<int> negativeMouse;
    std::vector<int> positiveMouse;
};

// A named button, held while any of its keys, mouse buttons or pad buttons is held, or any of
// its pad axes (the triggers) is pulled at least half way.
struct ButtonBinding {
    std::string name;
    std::vector<Key> keys;
    std::vector<int> mouseButtons;
    std::vector<PadButton> padButtons;
    std::vector<PadAxis> padAxes;
};

// Every mapping from devices to the named axes and buttons the behaviours read. On-screen
// controls need no entry here: they set a name directly. The engine has no names of its own:
// the game gives the map its bindings.
class InputMap {
public:
    // Adds a binding, or replaces the one of the same name.
    void Add(AxisBinding axis);
    void Add(ButtonBinding button);
    // nullptr when there is no binding of that name.
    const AxisBinding* FindAxis(std::string_view name) const;
    const ButtonBinding* FindButton(std::string_view name) const;

    const std::vector<AxisBinding>& axes() const { return axes_; }
    const std::vector<ButtonBinding>& buttons() const { return buttons_; }

    // The names a modal panel listens to (closing it, its default button): while one is up,
    // these alone still act; every other name reads at rest.
    void SetPanelNames(std::vector<std::string> names) { panelNames_ = std::move(names); }
    const std::vector<std::string>& panelNames() const { return panelNames_; }
    bool IsPanelName(std::string_view name) const;

    // One line per name, for --help and the README:
    //   Horizontal   axis    a/d, left/right; pad leftx, dpleft/dpright
    std::string Describe() const;
    // What works one name ("a/d, left/right; pad leftx"); empty when nothing is bound to it.
    std::string DescribeName(std::string_view name) const;

private:
    std::vector<AxisBinding> axes_;
    std::vector<ButtonBinding> buttons_;
    std::vector<std::string> panelNames_;
};

}  // namespace engine
