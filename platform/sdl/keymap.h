#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// The game key code an SDL key name stands for (SDL_GetKeyFromName), with NumLock on and the
// US places for the signs; nothing for a key without one. Needs no SDL started.
std::optional<std::int16_t> VirtualKeyForName(SDL_Keycode key);

// The player's own keys for an action, as the settings file gives them: SDL's key names
// ("A", "Left Shift", "Keypad 5", any letter case), separated by commas. Nothing needs SDL to
// be started. Fills `keys` (without repeats) and returns nothing, or returns why the value is
// refused: a name SDL does not know, or a key the game or the program already has (Space,
// Return, the arrows, J, N, P, Pause, F11), so that those always do what they always did.
std::string KeysFromNames(std::string_view value, std::vector<SDL_Keycode>& keys);

}  // namespace plontrik
