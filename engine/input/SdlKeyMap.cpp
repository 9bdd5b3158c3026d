/*
 * Maps SDL's scancodes to the game's keys. Letters, the digits 1 to 9 and F1 to F12 run in the
 * same order in both enums, so they are converted by their distance from the start of the run; the
 * rest are matched one by one.
 */
#include "engine/input/SdlKeyMap.h"

namespace eng {

namespace {
// Does not check the range: the caller makes sure that the result stays inside the run.
// SDL_SCANCODE_C lies 2 past SDL_SCANCODE_A, so it gives Key::C.
Key offset(Key first, int by) { return static_cast<Key>(static_cast<int>(first) + by); }
}  // namespace

std::optional<Key> keyFromScancode(SDL_Scancode scancode) {
    const int code = static_cast<int>(scancode);
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return offset(Key::A, code - SDL_SCANCODE_A);
    // SDL orders the digit row 1 to 9, then 0.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return offset(Key::Num1, code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return offset(Key::F1, code - SDL_SCANCODE_F1);
    switch (scancode) {
        // Key puts Num0 before Num1, so the offset used for 1 to 9 does not fit it.
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN:
        // Both Enter keys become one key, and the game cannot tell them apart.
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        default: return std::nullopt;
    }
}

}  // namespace eng
