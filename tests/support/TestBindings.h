#pragma once

#include "engine/input/InputMap.h"

namespace testing_support {

// A map like a game's, for the engine's own tests (the engine ships no names): WASD and the
// arrows with the left stick and the cross on "Horizontal"/"Vertical", a right-button drag and
// the right stick on "Horizontal2"/"Vertical2", a handful of buttons, and "Submit" and "Cancel"
// as the names a modal panel listens to.
inline engine::InputMap TestBindings() {
    using engine::Key;
    using engine::PadAxis;
    using engine::PadButton;
    engine::InputMap map;
    engine::AxisBinding horizontal;
    horizontal.name = "Horizontal";
    horizontal.negativeKeys = {Key::A, Key::Left};
    horizontal.positiveKeys = {Key::D, Key::Right};
    horizontal.padNegative = {PadButton::DpadLeft};
    horizontal.padPositive = {PadButton::DpadRight};
    horizontal.padAxis = PadAxis::LeftX;
    map.Add(horizontal);
    engine::AxisBinding vertical;
    vertical.name = "Vertical";
    vertical.negativeKeys = {Key::S, Key::Down};
    vertical.positiveKeys = {Key::W, Key::Up};
    vertical.padNegative = {PadButton::DpadDown};
    vertical.padPositive = {PadButton::DpadUp};
    vertical.padAxis = PadAxis::LeftY;
    vertical.invertPadAxis = true;
    map.Add(vertical);
    engine::AxisBinding horizontal2;
    horizontal2.name = "Horizontal2";
    horizontal2.padAxis = PadAxis::RightX;
    horizontal2.mouseDrag = engine::MouseDrag::X;
    map.Add(horizontal2);
    engine::AxisBinding vertical2;
    vertical2.name = "Vertical2";
    vertical2.padAxis = PadAxis::RightY;
    vertical2.invertPadAxis = true;
    vertical2.mouseDrag = engine::MouseDrag::Y;
    map.Add(vertical2);
    map.Add(engine::ButtonBinding{"Jump", {Key::Space}, {}, {PadButton::A}, {}});
    map.Add(
        engine::ButtonBinding{"Fire", {Key::F, Key::LeftCtrl}, {0}, {}, {PadAxis::RightTrigger}});
    map.Add(engine::ButtonBinding{"Sprint", {Key::LeftShift}, {}, {PadButton::LeftStick}, {}});
    map.Add(engine::ButtonBinding{"Crouch", {Key::C}, {}, {PadButton::B}, {}});
    map.Add(engine::ButtonBinding{"kick", {Key::K}, {}, {PadButton::X}, {}});
    map.Add(engine::ButtonBinding{"GroundPunch", {Key::G}, {}, {PadButton::Y}, {}});
    map.Add(engine::ButtonBinding{"Up", {Key::E}, {}, {PadButton::RightShoulder}, {}});
    map.Add(engine::ButtonBinding{"Down", {Key::Q}, {}, {PadButton::LeftShoulder}, {}});
    map.Add(engine::ButtonBinding{"WeaponFire", {Key::V}, {2}, {}, {PadAxis::LeftTrigger}});
    map.Add(
        engine::ButtonBinding{"NextWeapon", {Key::R, Key::Tab}, {}, {PadButton::RightStick}, {}});
    map.Add(
        engine::ButtonBinding{"Submit", {Key::Return, Key::KeypadEnter}, {}, {PadButton::A}, {}});
    map.Add(engine::ButtonBinding{
        "Cancel", {Key::Escape}, {}, {PadButton::Start, PadButton::Back}, {}});
    map.SetPanelNames({"Submit", "Cancel"});
    return map;
}

}  // namespace testing_support
