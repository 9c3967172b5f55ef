// The real window hands the game Windows virtual key codes made from SDL's key events.
#include "hosts/sdl/keymap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace plontrik {
namespace {

// One row of the translation table: the key as SDL reports it, both by the layout's symbol and by
// its physical place, the modifier state at that moment, and the Windows virtual key code
// VirtualKeyFor must return, or no code at all.
struct KeyCase {
  // Streamed into the failure message, so a wrong row is named rather than numbered; it plays no
  // part in the translation.
  const char* what;
  // Letters are judged by this symbol and not by the place. For example, SDLK_a on the Q place of
  // a French board still gives 65, and a Cyrillic letter on the J place falls back to the place
  // and gives 74.
  SDL_Keycode sym;
  // Digits, punctuation and keys with a symbol outside the Latin letters are judged by place.
  // French & on the 1 key gives 49, and Danish ae on the semicolon place gives 186, not some
  // letter's code.
  SDL_Scancode scancode;
  // std::nullopt means the key must be refused, as the context menu, volume and unknown rows
  // expect; EXPECT_EQ then fails if any code comes back.
  std::optional<std::int16_t> code;
  // The default lets most rows leave out the fifth field, and with NumLock on the keypad digits
  // give 96 to 105; for example, keypad 9 gives 105.
  Uint16 mod = KMOD_NUM;  // NumLock on unless the case says otherwise
};

// KMOD_NONE clears every modifier, so these rows test NumLock off with no Shift either. The keypad
// digits then turn into navigation codes: keypad 4 gives 37 like the Left arrow, keypad 5 gives
// 12, while keypad Enter and + keep 13 and 107.
constexpr Uint16 kNumLockOff = KMOD_NONE;

// Letters by the layout's label, the rest by the key's place. Where the label and the place
// disagree (other layouts), the case shows which one counts.
const KeyCase kKeys[] = {
    {"A", SDLK_a, SDL_SCANCODE_A, 65},
    {"J", SDLK_j, SDL_SCANCODE_J, 74},
    {"N", SDLK_n, SDL_SCANCODE_N, 78},
    {"Z", SDLK_z, SDL_SCANCODE_Z, 90},
    {"A where a French board has Q", SDLK_a, SDL_SCANCODE_Q, 65},
    {"Z where a German board has Y", SDLK_z, SDL_SCANCODE_Y, 90},
    {"Cyrillic letter on the J key", 0x043E, SDL_SCANCODE_J, 74},
    {"Cyrillic letter on the N key", 0x0442, SDL_SCANCODE_N, 78},
    {"0", SDLK_0, SDL_SCANCODE_0, 48},
    {"1", SDLK_1, SDL_SCANCODE_1, 49},
    {"5", SDLK_5, SDL_SCANCODE_5, 53},
    {"9", SDLK_9, SDL_SCANCODE_9, 57},
    {"French & on the 1 key", SDLK_AMPERSAND, SDL_SCANCODE_1, 49},
    {"French a-grave on the 0 key", 0x00E0, SDL_SCANCODE_0, 48},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 9},
    {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
    {"left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
    {"right Shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
    {"left Ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
    {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
    {"left Alt", SDLK_LALT, SDL_SCANCODE_LALT, 18},
    {"Alt Gr", SDLK_RALT, SDL_SCANCODE_RALT, 18},
    {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, 38},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
    {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
    {"keypad 1", SDLK_KP_1, SDL_SCANCODE_KP_1, 97},
    {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
    {"keypad *", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 106},
    {"keypad +", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
    {"keypad separator", SDLK_KP_COMMA, SDL_SCANCODE_KP_COMMA, 108},
    {"keypad -", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109},
    {"keypad decimal", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 110},
    {"keypad /", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 111},
    // NumLock off: the digit keys are the arrows and the keys above them; the rest of the
    // keypad is the same either way.
    {"keypad 0, NumLock off: Insert", SDLK_KP_0, SDL_SCANCODE_KP_0, 45, kNumLockOff},
    {"keypad 1, NumLock off: End", SDLK_KP_1, SDL_SCANCODE_KP_1, 35, kNumLockOff},
    {"keypad 2, NumLock off: Down", SDLK_KP_2, SDL_SCANCODE_KP_2, 40, kNumLockOff},
    {"keypad 3, NumLock off: PgDn", SDLK_KP_3, SDL_SCANCODE_KP_3, 34, kNumLockOff},
    {"keypad 4, NumLock off: Left", SDLK_KP_4, SDL_SCANCODE_KP_4, 37, kNumLockOff},
    {"keypad 5, NumLock off: Clear", SDLK_KP_5, SDL_SCANCODE_KP_5, 12, kNumLockOff},
    {"keypad 6, NumLock off: Right", SDLK_KP_6, SDL_SCANCODE_KP_6, 39, kNumLockOff},
    {"keypad 7, NumLock off: Home", SDLK_KP_7, SDL_SCANCODE_KP_7, 36, kNumLockOff},
    {"keypad 8, NumLock off: Up", SDLK_KP_8, SDL_SCANCODE_KP_8, 38, kNumLockOff},
    {"keypad 9, NumLock off: PgUp", SDLK_KP_9, SDL_SCANCODE_KP_9, 33, kNumLockOff},
    {"keypad decimal, NumLock off: Delete", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 46,
     kNumLockOff},
    {"keypad Enter, NumLock off", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13, kNumLockOff},
    {"keypad +, NumLock off", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107, kNumLockOff},
    {"keypad 4 with Shift and NumLock on", SDLK_KP_4, SDL_SCANCODE_KP_4, 100,
     static_cast<Uint16>(KMOD_NUM | KMOD_LSHIFT)},
    {"J with NumLock off", SDLK_j, SDL_SCANCODE_J, 74, kNumLockOff},
    {"Left with NumLock off", SDLK_LEFT, SDL_SCANCODE_LEFT, 37, kNumLockOff},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, 112},
    {"F5", SDLK_F5, SDL_SCANCODE_F5, 116},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, 123},
    {";", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
    {"=", SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187},
    {",", SDLK_COMMA, SDL_SCANCODE_COMMA, 188},
    {"-", SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
    {".", SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190},
    {"/", SDLK_SLASH, SDL_SCANCODE_SLASH, 191},
    {"`", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},
    {"[", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219},
    {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220},
    {"]", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221},
    {"'", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
    // The Danish letters sit where a US board has punctuation; they keep the place's code
    // rather than turning into the letter of some other key.
    {"Danish ae", 0x00E6, SDL_SCANCODE_SEMICOLON, 186},
    {"Danish o-slash", 0x00F8, SDL_SCANCODE_APOSTROPHE, 222},
    {"Danish a-ring", 0x00E5, SDL_SCANCODE_LEFTBRACKET, 219},
    {"context menu", SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, std::nullopt},
    {"volume up", SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, std::nullopt},
    {"unknown", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, std::nullopt},
};

// Every row is checked in one test, each with its own modifiers and no shared state between rows.
TEST(KeyTranslation, GivesTheWindowsKeyCodeOfEachKey) {
  for (const KeyCase& k : kKeys) {
    // EXPECT_EQ does not stop the loop, so a single run reports every wrong row, each tagged with
    // its description; comparing optionals also catches a code returned where none was expected.
    EXPECT_EQ(VirtualKeyFor(k.sym, k.scancode, k.mod), k.code) << k.what;
  }
}

}  // namespace
}  // namespace plontrik
