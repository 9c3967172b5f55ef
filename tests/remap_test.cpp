// Keys of the player's choice and controller mappings from the settings file: which lines are
// taken and how they are written back, which are refused and in what words, and that an
// action's own key and the player's both work.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game_window.h"
#include "hosts/sdl/gamepads.h"
#include "hosts/sdl/keymap.h"
#include "platform/key_codes.h"
#include "scenario.h"
#include "session/controller_mapping.h"
#include "session/settings.h"

namespace plontrik {
namespace {

using testing::Scenario;

// The bindings of a mapping line as SDL's database writes them, signed axes and an inverted
// one included.
constexpr const char* kPadBindings =
    ",a:b0,b:b1,back:b4,start:b6,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,"
    "-rightx:a2,+righty:a3,lefttrigger:a4,righttrigger:a5~,platform:Linux,";

struct Line {
  const char* line;
  const char* key;
  const char* stored;   // what is kept, or nullptr when the line is refused
  const char* warning;  // a part of the warning for a refused line
};

TEST(Remap, SettingsLinesForKeysAndMappingsAreTakenOrNamed) {
  // Names need no SDL: the settings are read before anything of SDL is started.
  SDL_Quit();
  ASSERT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
  const std::string mapping = std::string("030000005e0400008e02000014010000,My pad") + kPadBindings;
  const std::string mapping_line = "controller_mapping_2 = " + mapping;
  const Line lines[] = {
      {"left = A", "left", "A", nullptr},
      {"right = d", "right", "D", nullptr},
      {"drop = left shift", "drop", "Left Shift", nullptr},
      {"drop = Left Shift,X ,  Keypad 0", "drop", "Left Shift, X, Keypad 0", nullptr},
      {"up = W, w", "up", "W", nullptr},
      {"down = Keypad 2", "down", "Keypad 2", nullptr},
      {"yes = Y", "yes", "Y", nullptr},
      {"no = Tab", "no", "Tab", nullptr},
      {mapping_line.c_str(), "controller_mapping_2", mapping.c_str(), nullptr},
      {"left = Foo", "left", nullptr, "left: 'Foo' is not a key name the game knows"},
      {"left =", "left", "", nullptr},  // none of the player's own: the menu writes it so
      {"right = D,,E", "right", nullptr, "right: a key name is missing"},
      {"drop = Space", "drop", nullptr, "drop: 'Space' is one of the game's own keys"},
      {"no = n", "no", nullptr, "no: 'n' is one of the game's own keys"},
      {"up = Return", "up", nullptr, "one of the game's own keys"},
      {"down = P", "down", nullptr, "one of the game's own keys"},
      {"yes = F11", "yes", nullptr, "one of the game's own keys"},
      {"no = Escape", "no", nullptr, "one of the game's own keys"},
      {"controller_mapping = garbage", "controller_mapping", nullptr,
       "controller_mapping: 'garbage' is not a GUID of 32 hex digits"},
      {"controller_mapping = 030000005e0400008e02000014010000,Pad", "controller_mapping", nullptr,
       "no name and bindings"},
      {"controller_mapping = 030000005e0400008e02000014010000,Pad,a:b0,jump:b1",
       "controller_mapping", nullptr, "'jump' is no button or axis the game knows"},
      {"controller_mapping = 030000005e0400008e02000014010000,Pad,a:q0", "controller_mapping",
       nullptr, "'a:q0' does not name a button, hat or axis"},
      {"controller_mapping =", "controller_mapping", nullptr,
       "controller_mapping: '' is not a GUID of 32 hex digits"},
      {"controller_mapping = 030000005e0400008e02000014010000,Pad,LeftX:a0,+lefttrigger:a4,"
       "crc:12ab,hint:!SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1,sdk>=:31,",
       "controller_mapping",
       "030000005e0400008e02000014010000,Pad,LeftX:a0,+lefttrigger:a4,crc:12ab,"
       "hint:!SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1,sdk>=:31,",
       nullptr},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.line);
    std::vector<std::string> warnings;
    const Settings s = Settings::Parse(std::string("\n") + l.line + "\n", "s.ini",
                                       [&](const std::string& w) { warnings.push_back(w); });
    if (l.stored) {
      EXPECT_TRUE(warnings.empty()) << warnings.front();
      EXPECT_EQ(s.Get(l.key), l.stored);
      // Written back as kept, and read again the same.
      const Settings again = Settings::Parse(s.Format(), "again", {});
      EXPECT_TRUE(again.ReadWhole());
      EXPECT_EQ(again.Get(l.key), l.stored);
    } else {
      EXPECT_FALSE(s.Get(l.key));
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_EQ(warnings[0].rfind("s.ini:2: ", 0), 0u) << warnings[0];
      EXPECT_NE(warnings[0].find(l.warning), std::string::npos) << warnings[0];
    }
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

// The mapping check's names are SDL's, every one of them.
TEST(Remap, TheNamesAMappingBindsAreSdlsButtonsAndAxes) {
  std::vector<std::string> sdl;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    sdl.emplace_back(
        SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)));
  }
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
    sdl.emplace_back(SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a)));
  }
  std::vector<std::string> ours(ControllerBindingNames().begin(), ControllerBindingNames().end());
  std::sort(sdl.begin(), sdl.end());
  std::sort(ours.begin(), ours.end());
  EXPECT_EQ(ours, sdl);
}

// The controls over a game on virtual time, through the headless host's router, the keys
// from the player's settings.
class RemappedKeys : public ::testing::Test {
 protected:
  void Use(const std::string& text) {
    controls_.UseSettings(
        Settings::Parse(text, "s.ini", [](const std::string& w) { ADD_FAILURE() << w; }));
  }
  void Key(SDL_Keycode sym, SDL_Scancode place, bool down) {
    SDL_KeyboardEvent k{};
    k.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    k.keysym.sym = sym;
    k.keysym.scancode = place;
    k.keysym.mod = KMOD_NUM;
    controls_.Key(k);
  }
  void Tap(SDL_Keycode sym, SDL_Scancode place) {
    Key(sym, place, true);
    Key(sym, place, false);
    sc_.Run("wait 20");
  }
  bool Held(std::int16_t code) { return sc_.game().keyHeld[static_cast<std::size_t>(code)]; }

  Scenario sc_;
  Controls controls_{sc_.host().router()};
};

TEST_F(RemappedKeys, BothTheOwnKeyAndThePlayersWalkAndTheyHoldOneKey) {
  Use("left = A, Keypad 4\nright = D\n");
  sc_.StartShift(1);
  const float start = sc_.game().workerX;
  Key(SDLK_a, SDL_SCANCODE_A, true);
  sc_.Run("wait 200");
  EXPECT_TRUE(Held(vk::Left));
  EXPECT_FALSE(Held('A'));  // A is Left now, not itself
  EXPECT_LT(sc_.game().workerX, start);
  // The arrow as well; letting go of A keeps him walking while the arrow is down.
  Key(SDLK_LEFT, SDL_SCANCODE_LEFT, true);
  Key(SDLK_a, SDL_SCANCODE_A, false);
  EXPECT_TRUE(Held(vk::Left));
  Key(SDLK_LEFT, SDL_SCANCODE_LEFT, false);
  EXPECT_FALSE(Held(vk::Left));
  Key(SDLK_KP_4, SDL_SCANCODE_KP_4, true);
  EXPECT_TRUE(Held(vk::Left));
  Key(SDLK_KP_4, SDL_SCANCODE_KP_4, false);
  Key(SDLK_d, SDL_SCANCODE_D, true);
  EXPECT_TRUE(Held(vk::Right));
  Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
  Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, false);
  EXPECT_TRUE(Held(vk::Right));
}

TEST_F(RemappedKeys, DropTakesEveryPanelAsTheSouthButtonDoesAndYesAndNoAreJAndN) {
  Use("drop = Left Shift\nup = W\nyes = Y\nno = Q\n");
  Tap(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
  ASSERT_EQ(sc_.game().gameState, stChooseTime);
  const int minutes = sc_.game().clockMinutes;
  Tap(SDLK_w, SDL_SCANCODE_W);
  EXPECT_EQ(sc_.game().clockMinutes, minutes + 1);
  Tap(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);  // Enter here
  ASSERT_EQ(sc_.game().gameState, stReady);
  Tap(SDLK_SPACE, SDL_SCANCODE_SPACE);  // the panel's own key still works
  ASSERT_EQ(sc_.game().gameState, stPlaying);
  sc_.game().clockMinutes = 0;
  sc_.game().clockSeconds = 0;
  sc_.Run("wait 1010");
  ASSERT_EQ(sc_.game().gameState, stShiftOver);
  Tap(SDLK_y, SDL_SCANCODE_Y);  // J: a new game
  EXPECT_EQ(sc_.game().gameState, stIntro);
  EXPECT_FALSE(sc_.host().Ended());

  sc_.StartShift(1);
  sc_.game().clockMinutes = 0;
  sc_.game().clockSeconds = 0;
  sc_.Run("wait 1010");
  ASSERT_EQ(sc_.game().gameState, stShiftOver);
  Tap(SDLK_q, SDL_SCANCODE_Q);  // N: the end
  EXPECT_TRUE(sc_.host().Ended());
}

TEST_F(RemappedKeys, AMappingFromTheSettingsMakesAJoystickAControllerWithItsButtons) {
  // A plain joystick SDL has no mapping for; the mapping makes its button 1 the south button.
  // Its GUID is written as SDL's database writes them, without the name's checksum.
  SDL_Quit();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
  const auto attach = [] { return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0); };
  int index = attach();
  ASSERT_GE(index, 0);
  EXPECT_FALSE(SDL_IsGameController(index));
  char guid[33];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
  std::fill(guid + 4, guid + 8, '0');
  SDL_JoystickDetachVirtual(index);
  SDL_Quit();

  Use(std::string("controller_mapping_3 = ") + guid + ",Swapped pad,a:b1,b:b0,leftx:a0,\n");
  ASSERT_EQ(controls_.Start(), "");
  index = attach();
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  const auto pump = [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) controls_.Take(e);
  };
  pump();
  ASSERT_EQ(controls_.Connected(), 1);
  SDL_JoystickSetVirtualButton(joystick, 1, 1);
  pump();
  SDL_JoystickSetVirtualButton(joystick, 1, 0);
  pump();
  sc_.Run("wait 20");
  EXPECT_EQ(sc_.game().gameState, stChooseTime);
  SDL_JoystickDetachVirtual(index);
  SDL_JoystickClose(joystick);
  SDL_Quit();
}

}  // namespace
}  // namespace plontrik
