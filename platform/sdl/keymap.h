#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>

namespace plontrik {

// The Windows virtual key code of an SDL key, or nothing for keys without one. Letters follow
// the label in the current layout (its place where the label is not a Latin letter); digits,
// punctuation and the keypad follow their place on the board. `mod` is the key event's
// modifier state: with NumLock off the keypad's digit keys are the arrows and the keys above
// them, as on Windows.
std::optional<std::int16_t> VirtualKeyFor(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod);

}  // namespace plontrik
