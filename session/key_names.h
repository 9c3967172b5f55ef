#pragma once
// The names of the keys a player can give the game's actions in the settings file, without any
// device library: the settings are read, checked and written back the same in every host.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plontrik {

// A key's name as settings files have always spelled it (the window's device library named
// them first: "A", "Left Shift", "Keypad 4") and the game key code the key gives (a Windows
// virtual key code, platform/key_codes.h). Both shifts give one code, as do both Ctrls, both
// Alts, and Return and the keypad's Enter.
struct KeyName {
  std::string_view name;
  std::int16_t code;
};

// Every name the settings take, the first of each code its canonical name.
std::span<const KeyName> KeyNames();

// The code of a name, in any letter case; nothing for a name the game does not know.
std::optional<std::int16_t> KeyCodeForName(std::string_view name);
// The canonical name of a code ("Left Shift" for 16); empty for a code no key name gives.
std::string_view KeyNameForCode(std::int16_t code);

// Whether a code is one of the keys that always keep their meaning: the game's (Space, Enter,
// the arrows, J, N), the pause's (P, Pause), the menu's (Escape) and the program's (F11).
// Alt+Enter and Alt+Plus or Minus are combinations and leave their keys free.
bool IsOwnKeyCode(std::int16_t code);

// The player's own keys for an action, as the settings file gives them: names separated by
// commas; an empty value is none (the player took theirs away). Fills `codes` (without repeats)
// and returns nothing, or returns why the value is refused: a name the game does not know, or
// one of the keys that keep their meaning.
std::string KeyCodesFromNames(std::string_view value, std::vector<std::int16_t>& codes);
// The same as a settings check: `normal` is the names as the table spells them, ", " between
// them, each name once.
std::string CheckKeyNames(std::string_view value, std::string& normal);

}  // namespace plontrik
