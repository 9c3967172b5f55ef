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
// What the key's label says, as a key code, for the program's keys: the plus and minus signs
// move between layouts (the Danish plus sits where the US minus does), so they go by their
// symbol; a sign key of the US places that carries another sign here is none of them (0).
// Every other key is its `code`.
std::int16_t LabelKeyFor(SDL_Keycode sym, std::optional<std::int16_t> code);

}  // namespace plontrik
