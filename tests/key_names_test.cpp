// The key names of the settings file are the game's own table; the window's device library
// named those keys first, and its names and the codes it makes of them must agree with it.
#include "session/key_names.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "hosts/sdl/keymap.h"

namespace plontrik {
namespace {

// What the window gives for SDL's key of that name, NumLock on.
std::optional<std::int16_t> WindowCodeFor(const std::string& name) {
  const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
  if (key == SDLK_UNKNOWN) return std::nullopt;
  return VirtualKeyFor(key, SDL_GetScancodeFromName(name.c_str()), KMOD_NUM);
}

TEST(KeyNames, EveryRowIsSpelledAsSdlAndGivesTheCodeTheWindowGives) {
  std::set<std::string> seen;
  for (const KeyName& row : KeyNames()) {
    const std::string name(row.name);
    SCOPED_TRACE(name);
    EXPECT_TRUE(seen.insert(name).second) << "twice in the table";
    EXPECT_EQ(WindowCodeFor(name), row.code);
    EXPECT_STREQ(SDL_GetKeyName(SDL_GetKeyFromName(name.c_str())), name.c_str());
    EXPECT_EQ(KeyCodeForName(name), row.code);
  }
}

TEST(KeyNames, EverySdlKeyNameTheWindowTranslatesIsInTheTable) {
  int translated = 0;
  for (int place = 0; place < SDL_NUM_SCANCODES; ++place) {
    const std::string name = SDL_GetScancodeName(static_cast<SDL_Scancode>(place));
    if (name.empty()) continue;
    const std::optional<std::int16_t> code = WindowCodeFor(name);
    SCOPED_TRACE(name);
    EXPECT_EQ(KeyCodeForName(name), code);
    if (code) ++translated;
  }
  EXPECT_GT(translated, 90);
}

TEST(KeyNames, NamesMatchInAnyCaseAndEachCodeHasOneCanonicalName) {
  EXPECT_EQ(KeyCodeForName("left shift"), 16);
  EXPECT_EQ(KeyCodeForName("KEYPAD 4"), 100);
  EXPECT_EQ(KeyCodeForName("f11"), 122);
  EXPECT_EQ(KeyCodeForName("Shift"), std::nullopt);
  EXPECT_EQ(KeyCodeForName(""), std::nullopt);
  EXPECT_EQ(KeyNameForCode(16), "Left Shift");
  EXPECT_EQ(KeyNameForCode(13), "Return");
  EXPECT_EQ(KeyNameForCode(0), "");
  for (const KeyName& row : KeyNames()) {
    EXPECT_EQ(KeyCodeForName(KeyNameForCode(row.code)), row.code) << row.name;
  }
}

TEST(KeyNames, ListsOfNamesAreCodesOnceEachAndTheOwnKeysAreRefused) {
  std::vector<std::int16_t> codes;
  EXPECT_EQ(KeyCodesFromNames(" a ,Left Shift, right shift,A", codes), "");
  EXPECT_EQ(codes, (std::vector<std::int16_t>{65, 16}));
  std::string normal;
  EXPECT_EQ(CheckKeyNames(" a ,Left Shift, right shift,A", normal), "");
  EXPECT_EQ(normal, "A, Left Shift, Right Shift");
  // Every name whose key keeps its meaning, Keypad Enter being Enter.
  for (const char* own : {"Space", "Return", "Keypad Enter", "Left", "Right", "Up", "Down", "J",
                          "N", "P", "Pause", "F11"}) {
    EXPECT_EQ(CheckKeyNames(own, normal),
              "'" + std::string(own) + "' is one of the game's own keys and keeps its meaning");
  }
  EXPECT_EQ(CheckKeyNames("A, Foo", normal), "'Foo' is not a key name the game knows");
  EXPECT_EQ(CheckKeyNames("A,", normal), "a key name is missing (names go between commas)");
}

}  // namespace
}  // namespace plontrik
