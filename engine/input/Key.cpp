/*
 * Translates keys between the Key enumeration, the names in EnumNames<Key> and SDL key codes.
 * Names are found by position, since both lists share one order. SDL codes take two routes:
 * letters, digits and function keys are computed from their place in a run, and the rest are
 * looked up in kSdlKeys. A new key therefore needs an enumerator, a name at the same place and a
 * way through KeyFromSdl.
 */
#include "engine/input/Key.h"

#include <SDL_keycode.h>

#include <iterator>

namespace engine {

namespace {

// Only right while the enumerators from `first` on follow one another as the SDL codes do.
Key Offset(Key first, int by) {
    return static_cast<Key>(static_cast<int>(first) + by);
}

struct SdlKey {
    SDL_Keycode code;
    Key key;
};

// Keys whose SDL codes do not run in a block.
constexpr SdlKey kSdlKeys[] = {
    {SDLK_SPACE, Key::Space},
    {SDLK_RETURN, Key::Return},
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_TAB, Key::Tab},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_DELETE, Key::Delete},
    {SDLK_INSERT, Key::Insert},
    {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_LSHIFT, Key::LeftShift},
    {SDLK_RSHIFT, Key::RightShift},
    {SDLK_LCTRL, Key::LeftCtrl},
    {SDLK_RCTRL, Key::RightCtrl},
    {SDLK_LALT, Key::LeftAlt},
    {SDLK_RALT, Key::RightAlt},
    {SDLK_CAPSLOCK, Key::CapsLock},
    {SDLK_MINUS, Key::Minus},
    {SDLK_EQUALS, Key::Equals},
    {SDLK_LEFTBRACKET, Key::LeftBracket},
    {SDLK_RIGHTBRACKET, Key::RightBracket},
    {SDLK_BACKSLASH, Key::Backslash},
    {SDLK_SEMICOLON, Key::Semicolon},
    {SDLK_QUOTE, Key::Quote},
    {SDLK_BACKQUOTE, Key::Backquote},
    {SDLK_COMMA, Key::Comma},
    {SDLK_PERIOD, Key::Period},
    {SDLK_SLASH, Key::Slash},
    {SDLK_KP_0, Key::Keypad0},
    {SDLK_KP_1, Key::Keypad1},
    {SDLK_KP_2, Key::Keypad2},
    {SDLK_KP_3, Key::Keypad3},
    {SDLK_KP_4, Key::Keypad4},
    {SDLK_KP_5, Key::Keypad5},
    {SDLK_KP_6, Key::Keypad6},
    {SDLK_KP_7, Key::Keypad7},
    {SDLK_KP_8, Key::Keypad8},
    {SDLK_KP_9, Key::Keypad9},
    {SDLK_KP_ENTER, Key::KeypadEnter},
    {SDLK_KP_PLUS, Key::KeypadPlus},
    {SDLK_KP_MINUS, Key::KeypadMinus},
    {SDLK_KP_MULTIPLY, Key::KeypadMultiply},
    {SDLK_KP_DIVIDE, Key::KeypadDivide},
    {SDLK_KP_PERIOD, Key::KeypadPeriod},
};

}  // namespace

const char* KeyName(Key key) {
    const int i = static_cast<int>(key);
    // Key::Count and values outside the enumeration read as "none" too.
    return i >= 0 && i < kKeyCount ? EnumNames<Key>::names[i] : "none";
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i) {
        // Case matters, and "none" gives Key::None rather than nullopt.
        if (name == EnumNames<Key>::names[i]) return static_cast<Key>(i);
    }
    return std::nullopt;
}

std::optional<Key> KeyFromSdl(std::int32_t sdlKeycode) {
    const SDL_Keycode code = sdlKeycode;
    // SDLK_d is 3 past SDLK_a, which gives Key::D.
    if (code >= SDLK_a && code <= SDLK_z) return Offset(Key::A, code - SDLK_a);
    if (code >= SDLK_0 && code <= SDLK_9) return Offset(Key::Digit0, code - SDLK_0);
    if (code >= SDLK_F1 && code <= SDLK_F12) return Offset(Key::F1, code - SDLK_F1);
    // The keypad digits are in the table because SDL numbers them 1 to 9 and then 0, while Key
    // starts at 0.
    for (const SdlKey& k : kSdlKeys) {
        if (k.code == code) return k.key;
    }
    return std::nullopt;
}

}  // namespace engine
