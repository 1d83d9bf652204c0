#include "game/frontend/GameBindings.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace game {

using engine::AxisBinding;
using engine::ButtonBinding;
using engine::Key;
using engine::MouseDrag;
using engine::PadAxis;
using engine::PadButton;

engine::InputMap DefaultBindings() {
    engine::InputMap map;
    AxisBinding horizontal;
    horizontal.name = "Horizontal";
    horizontal.negativeKeys = {Key::A, Key::Left};
    horizontal.positiveKeys = {Key::D, Key::Right};
    horizontal.padNegative = {PadButton::DpadLeft};
    horizontal.padPositive = {PadButton::DpadRight};
    horizontal.padAxis = PadAxis::LeftX;
    map.Add(horizontal);

    AxisBinding vertical;
    vertical.name = "Vertical";
    vertical.negativeKeys = {Key::S, Key::Down};
    vertical.positiveKeys = {Key::W, Key::Up};
    vertical.padNegative = {PadButton::DpadDown};
    vertical.padPositive = {PadButton::DpadUp};
    vertical.padAxis = PadAxis::LeftY;
    vertical.invertPadAxis = true;
    map.Add(vertical);

    // The second stick (aiming, the camera): the right stick, or a drag with the right mouse
    // button, which the left button's clicks on the interface and "Fire" leave alone. The right
    // button is the drag's alone: a press that also fired would shoot whenever the player turns.
    AxisBinding horizontal2;
    horizontal2.name = "Horizontal2";
    horizontal2.padAxis = PadAxis::RightX;
    horizontal2.mouseDrag = MouseDrag::X;
    map.Add(horizontal2);

    AxisBinding vertical2;
    vertical2.name = "Vertical2";
    vertical2.padAxis = PadAxis::RightY;
    vertical2.invertPadAxis = true;
    vertical2.mouseDrag = MouseDrag::Y;
    map.Add(vertical2);

    map.Add(ButtonBinding{"Jump", {Key::Space}, {}, {PadButton::A}, {}});
    map.Add(ButtonBinding{"Fire", {Key::F, Key::LeftCtrl}, {0}, {}, {PadAxis::RightTrigger}});
    // Not on LB: the dragon reads "Sprint" and "Down" at once, and LB is "Down".
    map.Add(ButtonBinding{"Sprint", {Key::LeftShift}, {}, {PadButton::LeftStick}, {}});
    map.Add(ButtonBinding{"Crouch", {Key::C}, {}, {PadButton::B}, {}});
    map.Add(ButtonBinding{"kick", {Key::K}, {}, {PadButton::X}, {}});
    map.Add(ButtonBinding{"GroundPunch", {Key::G}, {}, {PadButton::Y}, {}});
    map.Add(ButtonBinding{"Up", {Key::E}, {}, {PadButton::RightShoulder}, {}});
    map.Add(ButtonBinding{"Down", {Key::Q}, {}, {PadButton::LeftShoulder}, {}});
    // The weapon selector: hold to fire the selected weapon, press to switch to the next.
    map.Add(ButtonBinding{"WeaponFire", {Key::V}, {2}, {}, {PadAxis::LeftTrigger}});
    map.Add(ButtonBinding{"NextWeapon", {Key::R, Key::Tab}, {}, {PadButton::RightStick}, {}});
    map.Add(ButtonBinding{"Submit", {Key::Return, Key::KeypadEnter}, {}, {PadButton::A}, {}});
    map.Add(ButtonBinding{"Cancel", {Key::Escape}, {}, {PadButton::Start, PadButton::Back}, {}});
    // What a modal panel (pause, settings, a dialog) listens to; nothing else acts under one.
    map.SetPanelNames({"Submit", "Cancel"});
    return map;
}

void InstallBindings(engine::World& world) {
    if (auto* input = world.Find<engine::Input>()) input->SetMap(DefaultBindings());
}

const std::vector<FormNames>& ControlsByForm() {
    static const std::vector<FormNames> forms = {
        {"robot (walking)",
         {"Horizontal", "Vertical", "Horizontal2", "Vertical2", "Jump", "kick", "Crouch",
          "GroundPunch", "Sprint", "WeaponFire", "NextWeapon"}},
        {"car, bike (Jump brakes)", {"Horizontal", "Vertical", "Jump", "WeaponFire", "NextWeapon"}},
        {"helicopter, plane, flying robot",
         {"Horizontal", "Vertical", "Up", "Down", "WeaponFire", "NextWeapon"}},
        {"dragon, rover", {"Horizontal", "Vertical", "Jump", "Up", "Down", "Fire", "Sprint"}},
        {"menus and pause", {"Submit", "Cancel"}},
    };
    return forms;
}

std::string DescribeControls(const engine::InputMap& map) {
    std::size_t width = 0;
    for (const FormNames& form : ControlsByForm())
        for (const std::string& name : form.names)
            width = std::max(width, name.size());
    width += 2;
    std::string out;
    for (const FormNames& form : ControlsByForm()) {
        out += form.form + "\n";
        for (const std::string& name : form.names) {
            std::string how = map.DescribeName(name);
            if (how.empty()) how = "not bound";
            out += "  " + name + std::string(width - name.size(), ' ') + how + "\n";
        }
    }
    return out;
}

}  // namespace game
