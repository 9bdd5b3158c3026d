#pragma once
#include <SDL_scancode.h>

#include <optional>

#include "engine/input/Key.h"

namespace eng {

// The game's key for an SDL scancode (the key's place on the keyboard, so W, A, S, D sit under
// the same fingers on every layout); nothing for keys the game does not know.
std::optional<Key> keyFromScancode(SDL_Scancode scancode);

}  // namespace eng
