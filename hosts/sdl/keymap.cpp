#include "hosts/sdl/keymap.h"

namespace plontrik {

namespace {

// The keypad with NumLock off: 1 End, 2 Down, 3 PgDn, 4 Left, 5 Clear, 6 Right, 7 Home, 8 Up,
// 9 PgUp, 0 Insert, the decimal key Delete.
std::optional<std::int16_t> KeypadNavigation(SDL_Scancode scancode) {
  static constexpr std::int16_t kDigits1To9[] = {35, 40, 34, 37, 12, 39, 36, 38, 33};
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return kDigits1To9[scancode - SDL_SCANCODE_KP_1];
  }
  if (scancode == SDL_SCANCODE_KP_0) return 45;
  if (scancode == SDL_SCANCODE_KP_PERIOD) return 46;
  return std::nullopt;
}

}  // namespace

std::optional<std::int16_t> VirtualKeyFor(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod) {
  if (!(mod & KMOD_NUM)) {
    if (auto code = KeypadNavigation(scancode)) return code;
  }
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<std::int16_t>('A' + (sym - SDLK_a));
  // A layout of another script (Cyrillic, Greek) has no Latin letter on the letter keys; as on
  // Windows, such a key gives the letter of its place, so J and N still answer the last panel.
  // Letters with diacritics of Latin layouts (the Danish ones among them) sit elsewhere.
  if (sym >= 0x80 && !(sym & SDLK_SCANCODE_MASK) && scancode >= SDL_SCANCODE_A &&
      scancode <= SDL_SCANCODE_Z) {
    return static_cast<std::int16_t>('A' + (scancode - SDL_SCANCODE_A));
  }
  // The digit row gives its digit in every layout, also where the unshifted key types a sign
  // (French: & for 1).
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<std::int16_t>('1' + (scancode - SDL_SCANCODE_1));
  }
  if (scancode == SDL_SCANCODE_0) return static_cast<std::int16_t>('0');
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<std::int16_t>('0' + (sym - SDLK_0));
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return static_cast<std::int16_t>(112 + (scancode - SDL_SCANCODE_F1));
  }
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return static_cast<std::int16_t>(97 + (scancode - SDL_SCANCODE_KP_1));
  }
  switch (scancode) {
    case SDL_SCANCODE_BACKSPACE:
      return 8;
    case SDL_SCANCODE_TAB:
      return 9;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return 13;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return 16;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return 17;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return 18;
    case SDL_SCANCODE_PAUSE:
      return 19;
    case SDL_SCANCODE_CAPSLOCK:
      return 20;
    case SDL_SCANCODE_ESCAPE:
      return 27;
    case SDL_SCANCODE_SPACE:
      return 32;
    case SDL_SCANCODE_PAGEUP:
      return 33;
    case SDL_SCANCODE_PAGEDOWN:
      return 34;
    case SDL_SCANCODE_END:
      return 35;
    case SDL_SCANCODE_HOME:
      return 36;
    case SDL_SCANCODE_LEFT:
      return 37;
    case SDL_SCANCODE_UP:
      return 38;
    case SDL_SCANCODE_RIGHT:
      return 39;
    case SDL_SCANCODE_DOWN:
      return 40;
    case SDL_SCANCODE_INSERT:
      return 45;
    case SDL_SCANCODE_DELETE:
      return 46;
    case SDL_SCANCODE_KP_0:
      return 96;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 106;
    case SDL_SCANCODE_KP_PLUS:
      return 107;
    case SDL_SCANCODE_KP_COMMA:
      return 108;
    case SDL_SCANCODE_KP_MINUS:
      return 109;
    case SDL_SCANCODE_KP_PERIOD:
      return 110;
    case SDL_SCANCODE_KP_DIVIDE:
      return 111;
    case SDL_SCANCODE_SEMICOLON:
      return 186;
    case SDL_SCANCODE_EQUALS:
      return 187;
    case SDL_SCANCODE_COMMA:
      return 188;
    case SDL_SCANCODE_MINUS:
      return 189;
    case SDL_SCANCODE_PERIOD:
      return 190;
    case SDL_SCANCODE_SLASH:
      return 191;
    case SDL_SCANCODE_GRAVE:
      return 192;
    case SDL_SCANCODE_LEFTBRACKET:
      return 219;
    case SDL_SCANCODE_BACKSLASH:
      return 220;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 221;
    case SDL_SCANCODE_APOSTROPHE:
      return 222;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 226;
    default:
      return std::nullopt;
  }
}

std::int16_t LabelKeyFor(SDL_Keycode sym, std::optional<std::int16_t> code) {
  constexpr std::int16_t kPlus = 187, kMinus = 189;
  if (sym == SDLK_PLUS || sym == SDLK_EQUALS) return kPlus;
  if (sym == SDLK_MINUS) return kMinus;
  if (code == kPlus || code == kMinus) return 0;
  return code.value_or(0);
}

}  // namespace plontrik
