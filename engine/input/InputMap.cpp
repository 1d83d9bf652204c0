/*
 * Stores the named axis and button bindings and turns them into readable help text. Axes and
 * buttons sit in two separate lists, each searched from the front by exact name and kept in the
 * order the names were first added. The describing functions build text from the inside out:
 * device names are joined into groups, groups into one description per binding, and
 * InputMap::Describe lines those up in columns. Panel names are a third, independent list that is
 * not checked against the bindings.
 */
#include "engine/input/InputMap.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// A replacement takes the old binding's place, so the order of axes() and of the help text does
// not change. It replaces the whole binding; nothing is merged from the old one.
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

// The pointer leads into the vector itself: a later Add may reallocate the list or overwrite the
// entry, so callers should look the name up again after changing the map.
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

// Pairs the two lists by position and puts "-" where the shorter one has run out: negative {a,
// left} with positive {d} gives "a/d, left/-".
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

std::vector<std::string> PadNames(const std::vector<PadButton>& buttons) {
    std::vector<std::string> names;
    for (PadButton b : buttons)
        names.emplace_back(PadButtonName(static_cast<int>(b)));
    return names;
}

const char* MouseButtonName(int button) {
    switch (button) {
        case 0:
            return "left";
        case 1:
            return "right";
        case 2:
            return "middle";
        default:
            // Buttons 3 and 4 share this name, as does any number not listed above.
            return "side";
    }
}

std::vector<std::string> MouseNames(const std::vector<int>& buttons) {
    std::vector<std::string> names;
    for (int m : buttons)
        names.push_back(std::string(MouseButtonName(m)) + " mouse");
    return names;
}

// Each kind of device adds a part only when it is bound, so no stray separators appear and an axis
// with no bindings gives an empty string. Dragging with button 1 along X reads "right-button mouse
// drag x".
std::string DescribeAxis(const AxisBinding& a) {
    std::vector<std::string> parts;
    if (!a.negativeKeys.empty() || !a.positiveKeys.empty())
        parts.push_back(Pairs(KeyNames(a.negativeKeys), KeyNames(a.positiveKeys)));
    if (!a.negativeMouse.empty() || !a.positiveMouse.empty())
        parts.push_back(Pairs(MouseNames(a.negativeMouse), MouseNames(a.positiveMouse)));
    if (a.mouseDrag != MouseDrag::None) {
        parts.push_back(std::string(MouseButtonName(a.mouseDragButton)) + "-button mouse drag " +
                        (a.mouseDrag == MouseDrag::X ? "x" : "y") +
                        (a.invertMouseDrag ? " (inverted)" : ""));
    }
    // The stick and the pad's buttons are gathered first so that they share a single "pad "
    // prefix.
    std::vector<std::string> pad;
    if (a.padAxis != PadAxis::None) {
        pad.push_back(std::string(PadAxisName(static_cast<int>(a.padAxis))) +
                      (a.invertPadAxis ? " (inverted)" : ""));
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
        mouse.emplace_back(MouseButtonName(m));
    // The suffix is added once for the whole list, giving "left, right mouse button"; MouseNames
    // repeats its suffix because each name there stands in a pair.
    if (!mouse.empty()) parts.push_back(Join(mouse, ", ") + " mouse button");
    std::vector<std::string> pad = PadNames(b.padButtons);
    for (PadAxis axis : b.padAxes)
        pad.emplace_back(PadAxisName(static_cast<int>(axis)));
    if (!pad.empty()) parts.push_back("pad " + Join(pad, ", "));
    return Join(parts, "; ");
}

// Comparing before subtracting keeps the unsigned difference from wrapping. Text as long as the
// column or longer still gets one space.
std::string Padded(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 1, ' ');
}

}  // namespace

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

bool InputMap::IsPanelName(std::string_view name) const {
    return std::find(panelNames_.begin(), panelNames_.end(), name) != panelNames_.end();
}

std::string InputMap::DescribeName(std::string_view name) const {
    // An axis and a button may share a name, since Add keeps them apart; the axis is then the one
    // described.
    if (const AxisBinding* axis = FindAxis(name)) return DescribeAxis(*axis);
    if (const ButtonBinding* button = FindButton(name)) return DescribeButton(*button);
    return "";
}

std::string InputMap::Describe() const {
    std::size_t width = 0;
    for (const AxisBinding& a : axes_)
        width = std::max(width, a.name.size());
    for (const ButtonBinding& b : buttons_)
        width = std::max(width, b.name.size());
    // Leaves two spaces after the longest name: if that has 10 letters, the column is 12 wide and
    // a 4-letter name gets 8 spaces. The words "axis" and "button" are padded to 8 characters
    // below so that the descriptions line up as well.
    width += 2;
    std::string out;
    for (const AxisBinding& a : axes_)
        out += Padded(a.name, width) + "axis    " + DescribeAxis(a) + "\n";
    for (const ButtonBinding& b : buttons_)
        out += Padded(b.name, width) + "button  " + DescribeButton(b) + "\n";
    return out;
}

}  // namespace engine
