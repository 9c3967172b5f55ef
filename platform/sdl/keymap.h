#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>

namespace plontrik {

// The Windows virtual key code of an SDL key, or nothing for keys without one. Letters and
// digits follow the label in the current layout; punctuation follows its place on the board.
std::optional<std::int16_t> VirtualKeyFor(SDL_Keycode sym, SDL_Scancode scancode);

}  // namespace plontrik
