#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace engine {

template <class E>
struct EnumNames;

// clang-format off
// A key of the keyboard, named as scene data and GetKey("...") write it. Keys follow the
// layout's characters (the key that types "a" is "a"), as SDL key codes do.
enum class Key {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, CapsLock,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Backquote, Comma,
    Period, Slash,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadEnter, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod,
    Count
};

// In the order of Key, so that the scene loader reads a key field from its name.
template <>
struct EnumNames<Key> {
    static constexpr const char* names[] = {
        "none",
        "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q",
        "r", "s", "t", "u", "v", "w", "x", "y", "z",
        "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
        "space", "return", "escape", "tab", "backspace", "delete", "insert", "home", "end",
        "pageup", "pagedown",
        "left", "right", "up", "down",
        "lshift", "rshift", "lctrl", "rctrl", "lalt", "ralt", "capslock",
        "minus", "equals", "leftbracket", "rightbracket", "backslash", "semicolon", "quote",
        "backquote", "comma", "period", "slash",
        "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
        "keypad0", "keypad1", "keypad2", "keypad3", "keypad4", "keypad5", "keypad6", "keypad7",
        "keypad8", "keypad9",
        "keypadenter", "keypadplus", "keypadminus", "keypadmultiply", "keypaddivide",
        "keypadperiod",
    };
};
// clang-format on

inline constexpr int kKeyCount = static_cast<int>(Key::Count);
static_assert(std::size(EnumNames<Key>::names) == kKeyCount, "a key without a name");

const char* KeyName(Key key);
// nullopt for a name that is not a key.
std::optional<Key> KeyFromName(std::string_view name);
// The key of an SDL key code (SDL_Keycode); nullopt for a key the game has no name for.
std::optional<Key> KeyFromSdl(std::int32_t sdlKeycode);

}  // namespace engine
