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

// The player's own keys for an action, as the settings file gives them: SDL's key names
// ("A", "Left Shift", "Keypad 5", any letter case), separated by commas. Nothing needs SDL to
// be started. Fills `keys` (without repeats) and returns nothing, or returns why the value is
// refused: a name SDL does not know, or a key the game or the program already has (Space,
// Return, the arrows, J, N, P, Pause, F11), so that those always do what they always did.
std::string KeysFromNames(std::string_view value, std::vector<SDL_Keycode>& keys);

}  // namespace plontrik
