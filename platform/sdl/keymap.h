#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>

namespace plontrik {

// The Windows virtual key code of an SDL key, or nothing for keys without one. Letters follow
// the label in the current layout (its place where the label is not a Latin letter); digits,
// punctuation and the keypad follow their place on the board.
std::optional<std::int16_t> VirtualKeyFor(SDL_Keycode sym, SDL_Scancode scancode);

}  // namespace plontrik
