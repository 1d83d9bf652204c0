#include "engine/input/InputMap.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

template <class Binding>
void AddOrReplace(std::vector<Binding>& list, Binding binding) {
    auto same = [&](const Binding& b) { return b.name == binding.name; };
    auto it = std::find_if(list.begin(), list.end(), same);
    if (it != list.end()) {
        *it = std::move(binding);
    } else {
        list.push_back(std::move(binding));
    }
}

template <class Binding>
const Binding* FindIn(const std::vector<Binding>& list, std::string_view name) {
    for (const Binding& b : list) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : separator) + p;
    return out;
}

std::string PadButtonName(SDL_GameControllerButton button) {
    const char* name = SDL_GameControllerGetStringForButton(button);
    return name ? name : "?";
}

std::string Pairs(const std::vector<std::string>& negative,
                  const std::vector<std::string>& positive) {
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i < std::max(negative.size(), positive.size()); ++i) {
        pairs.push_back((i < negative.size() ? negative[i] : "-") + "/" +
                        (i < positive.size() ? positive[i] : "-"));
    }
    return Join(pairs, ", ");
}

std::vector<std::string> KeyNames(const std::vector<Key>& keys) {
    std::vector<std::string> names;
    for (Key k : keys)
        names.emplace_back(KeyName(k));
    return names;
}

std::vector<std::string> PadNames(const std::vector<SDL_GameControllerButton>& buttons) {
    std::vector<std::string> names;
    for (SDL_GameControllerButton b : buttons)
        names.push_back(PadButtonName(b));
    return names;
}

std::string DescribeAxis(const AxisBinding& a) {
    std::vector<std::string> parts;
    if (!a.negativeKeys.empty() || !a.positiveKeys.empty())
        parts.push_back(Pairs(KeyNames(a.negativeKeys), KeyNames(a.positiveKeys)));
    std::vector<std::string> pad;
    if (a.padAxis != SDL_CONTROLLER_AXIS_INVALID) {
        const char* name = SDL_GameControllerGetStringForAxis(a.padAxis);
        pad.push_back(std::string(name ? name : "?") + (a.invertPadAxis ? " (inverted)" : ""));
    }
    if (!a.padNegative.empty() || !a.padPositive.empty())
        pad.push_back(Pairs(PadNames(a.padNegative), PadNames(a.padPositive)));
    if (!pad.empty()) parts.push_back("pad " + Join(pad, ", "));
    return Join(parts, "; ");
}

std::string DescribeButton(const ButtonBinding& b) {
    std::vector<std::string> parts;
    if (!b.keys.empty()) parts.push_back(Join(KeyNames(b.keys), ", "));
    std::vector<std::string> mouse;
    for (int m : b.mouseButtons)
        mouse.push_back(std::to_string(m));
    if (!mouse.empty()) parts.push_back("mouse " + Join(mouse, ", "));
    if (!b.padButtons.empty()) parts.push_back("pad " + Join(PadNames(b.padButtons), ", "));
    return Join(parts, "; ");
}

std::string Padded(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 1, ' ');
}

}  // namespace

InputMap InputMap::Defaults() {
    InputMap map;
    AxisBinding horizontal;
    horizontal.name = "Horizontal";
    horizontal.negativeKeys = {Key::A, Key::Left};
    horizontal.positiveKeys = {Key::D, Key::Right};
    horizontal.padNegative = {SDL_CONTROLLER_BUTTON_DPAD_LEFT};
    horizontal.padPositive = {SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    horizontal.padAxis = SDL_CONTROLLER_AXIS_LEFTX;
    map.Add(horizontal);

    AxisBinding vertical;
    vertical.name = "Vertical";
    vertical.negativeKeys = {Key::S, Key::Down};
    vertical.positiveKeys = {Key::W, Key::Up};
    vertical.padNegative = {SDL_CONTROLLER_BUTTON_DPAD_DOWN};
    vertical.padPositive = {SDL_CONTROLLER_BUTTON_DPAD_UP};
    vertical.padAxis = SDL_CONTROLLER_AXIS_LEFTY;
    vertical.invertPadAxis = true;
    map.Add(vertical);

    map.Add(ButtonBinding{"Jump", {Key::Space}, {}, {SDL_CONTROLLER_BUTTON_A}});
    map.Add(
        ButtonBinding{"Fire", {Key::F, Key::LeftCtrl}, {}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}});
    map.Add(ButtonBinding{"Sprint", {Key::LeftShift}, {}, {SDL_CONTROLLER_BUTTON_LEFTSTICK}});
    map.Add(ButtonBinding{"Crouch", {Key::C}, {}, {SDL_CONTROLLER_BUTTON_B}});
    map.Add(ButtonBinding{"kick", {Key::K}, {}, {SDL_CONTROLLER_BUTTON_X}});
    map.Add(ButtonBinding{"GroundPunch", {Key::G}, {}, {SDL_CONTROLLER_BUTTON_Y}});
    map.Add(ButtonBinding{"Up", {Key::E}, {}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER}});
    map.Add(ButtonBinding{"Down", {Key::Q}, {}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK}});
    map.Add(ButtonBinding{
        "Submit", {Key::Return, Key::KeypadEnter}, {}, {SDL_CONTROLLER_BUTTON_START}});
    map.Add(ButtonBinding{"Cancel", {Key::Escape}, {}, {SDL_CONTROLLER_BUTTON_BACK}});
    return map;
}

void InputMap::Add(AxisBinding axis) {
    AddOrReplace(axes_, std::move(axis));
}
void InputMap::Add(ButtonBinding button) {
    AddOrReplace(buttons_, std::move(button));
}

const AxisBinding* InputMap::FindAxis(std::string_view name) const {
    return FindIn(axes_, name);
}
const ButtonBinding* InputMap::FindButton(std::string_view name) const {
    return FindIn(buttons_, name);
}

std::string InputMap::Describe() const {
    std::size_t width = 0;
    for (const AxisBinding& a : axes_)
        width = std::max(width, a.name.size());
    for (const ButtonBinding& b : buttons_)
        width = std::max(width, b.name.size());
    width += 2;
    std::string out;
    for (const AxisBinding& a : axes_)
        out += Padded(a.name, width) + "axis    " + DescribeAxis(a) + "\n";
    for (const ButtonBinding& b : buttons_)
        out += Padded(b.name, width) + "button  " + DescribeButton(b) + "\n";
    return out;
}

}  // namespace engine
