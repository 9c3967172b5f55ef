// Game controllers through SDL's virtual joystick: what each button means on each screen,
// hot-plug, two controllers, the stick's dead zone, and releases that are not the player's.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/game_window.h"
#include "hosts/sdl/gamepads.h"
#include "hosts/sdl/sdl_host.h"
#include "platform/key_codes.h"
#include "scenario.h"

namespace plontrik {
namespace {

using testing::Scenario;

// A game controller with every axis and button, plugged in while it lives.
class VirtualPad {
 public:
  VirtualPad() {
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    id_ = SDL_JoystickInstanceID(joystick_);
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  // Whether SDL has taken the button's state in, and so queued its event: a press let go before
  // that would never reach the game.
  bool Taken(SDL_GameControllerButton button, bool down) const {
    return (SDL_JoystickGetButton(joystick_, button) == 1) == down;
  }
  void StickX(int value) {
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(value));
  }
  void Unplug() {
    if (!joystick_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

// The game's window on virtual time, writing down the keys that reached it.
class GameTarget : public GameWindow {
 public:
  explicit GameTarget(frmGame& game) : GameWindow(game) {}
  void KeyDown(std::int16_t code) override {
    log.push_back("down " + std::to_string(code));
    GameWindow::KeyDown(code);
  }
  void KeyUp(std::int16_t code) override {
    log.push_back("up " + std::to_string(code));
    GameWindow::KeyUp(code);
  }
  void KeyRelease(std::int16_t code) override {
    log.push_back("let go " + std::to_string(code));
    GameWindow::KeyRelease(code);
  }
  std::vector<std::string> log;
};

// SDL's controller support with no window, on virtual time: the controls fed the way the
// window host feeds them, into the headless host's router.
class Pads : public ::testing::Test {
 protected:
  void SetUp() override {
    sc_.host().SetClient(&target_);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    ASSERT_EQ(controls_.Start(), "");
  }
  void TearDown() override {
    pads_.clear();
    Pump();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_Quit();
  }
  VirtualPad& Plug() {
    pads_.push_back(std::make_unique<VirtualPad>());
    Pump();
    return *pads_.back();
  }
  void Pump() {
    controls_.Poll();
    SDL_Event e;
    while (SDL_PollEvent(&e)) controls_.Take(e);
  }
  // Pumps, then lets the game tick.
  void Step(int ms = 20) {
    Pump();
    sc_.Run("wait " + std::to_string(ms));
  }
  bool Held(std::int16_t code) { return sc_.game().keyHeld[static_cast<std::size_t>(code)]; }
  bool Latched(std::int16_t code) { return sc_.game().keyPressed[static_cast<std::size_t>(code)]; }
  SDL_KeyboardEvent KeyEvent(SDL_Keycode sym, SDL_Scancode place, bool down) {
    SDL_KeyboardEvent k{};
    k.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    k.state = down ? SDL_PRESSED : SDL_RELEASED;
    k.keysym.sym = sym;
    k.keysym.scancode = place;
    k.keysym.mod = KMOD_NUM;
    return k;
  }

  Scenario sc_;
  GameTarget target_{sc_.game()};
  Controls controls_{sc_.host().router()};
  std::vector<std::unique_ptr<VirtualPad>> pads_;
};

TEST_F(Pads, EachButtonIsTheKeyItsScreenWaitsFor) {
  VirtualPad& pad = Plug();
  ASSERT_EQ(controls_.Connected(), 1);
  // The D-pad's up and down mean nothing on the title; south takes it.
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  Step();
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  Step();
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  Step();
  EXPECT_EQ(sc_.game().gameState, stChooseTime);
  const int minutes = sc_.game().clockMinutes;
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Step();
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  Step();
  EXPECT_EQ(sc_.game().clockMinutes, minutes - 1);
  // East means nothing here; Start takes the length.
  pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  Step();
  pad.Button(SDL_CONTROLLER_BUTTON_B, false);
  Step();
  EXPECT_EQ(sc_.game().gameState, stChooseTime);
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  Step();
  pad.Button(SDL_CONTROLLER_BUTTON_START, false);
  Step();
  EXPECT_EQ(sc_.game().gameState, stReady);
  EXPECT_EQ(target_.log,
            (std::vector<std::string>{"down 32", "up 32", "down 40", "up 40", "down 13", "up 13"}));
}

TEST_F(Pads, AButtonComesUpAsTheKeyItWentDownAsThoughTheScreenChanged) {
  VirtualPad& pad = Plug();
  sc_.Run("tap Space\nwait 20");
  ASSERT_EQ(sc_.game().gameState, stChooseTime);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);  // Enter here
  Step();
  sc_.game().gameState = stReady;  // where south would be Space
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  Pump();
  EXPECT_EQ(target_.log, (std::vector<std::string>{"down 13", "up 13"}));
  EXPECT_TRUE(Latched(vk::Enter));
  EXPECT_FALSE(Latched(vk::Space));
}

TEST_F(Pads, PluggedInDuringAWalkItWalksAndPulledOutItStopsHimWithoutALatch) {
  sc_.StartShift(1);
  const float start = sc_.game().workerX;
  VirtualPad& pad = Plug();
  pad.StickX(-32768);
  Step(300);
  EXPECT_TRUE(Held(vk::Left));
  const float walked = sc_.game().workerX;
  EXPECT_LT(walked, start);
  // Pulled out with the stick still over and south down: both let go, neither pressed.
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  Step();
  ASSERT_TRUE(Held(vk::Space));
  pad.Unplug();
  Step();
  EXPECT_EQ(controls_.Connected(), 0);
  EXPECT_FALSE(Held(vk::Left));
  EXPECT_FALSE(Held(vk::Space));
  EXPECT_FALSE(Latched(vk::Left));
  EXPECT_FALSE(Latched(vk::Space));
  EXPECT_EQ(target_.log,
            (std::vector<std::string>{"down 37", "down 32", "let go 37", "let go 32"}));
  const float stopped = sc_.game().workerX;
  Step(300);
  EXPECT_EQ(sc_.game().workerX, stopped);
  // A controller plugged in again works at once.
  VirtualPad& again = Plug();
  again.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Step(200);
  EXPECT_GT(sc_.game().workerX, stopped);
}

TEST_F(Pads, AButtonHeldWhenItsControllerGoesIsNoPressOnAnyPanel) {
  struct Case {
    const char* what;
    std::int16_t screen;
    SDL_GameControllerButton button;
    std::int16_t key;
  };
  const Case cases[] = {
      {"south (Space) on the title", stIntro, SDL_CONTROLLER_BUTTON_A, vk::Space},
      {"south (J) on the closing panel", stShiftOver, SDL_CONTROLLER_BUTTON_A, vk::J},
      {"east (N) on the closing panel", stShiftOver, SDL_CONTROLLER_BUTTON_B, vk::N},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario sc;
    GameTarget target(sc.game());
    sc.host().SetClient(&target);
    Controls controls(sc.host().router());
    ASSERT_EQ(controls.Start(), "");
    if (c.screen == stShiftOver) {
      sc.StartShift(1);
      sc.game().clockMinutes = 0;
      sc.game().clockSeconds = 0;
      sc.Run("wait 1010");
    }
    ASSERT_EQ(sc.game().gameState, c.screen);
    auto pad = std::make_unique<VirtualPad>();
    const auto pump = [&] {
      controls.Poll();
      SDL_Event e;
      while (SDL_PollEvent(&e)) controls.Take(e);
    };
    pump();
    pad->Button(c.button, true);
    pump();
    sc.Run("wait 20");
    ASSERT_TRUE(sc.game().keyHeld[static_cast<std::size_t>(c.key)]);
    pad.reset();
    pump();
    sc.Run("wait 50");
    EXPECT_FALSE(sc.game().keyHeld[static_cast<std::size_t>(c.key)]);
    EXPECT_FALSE(sc.game().keyPressed[static_cast<std::size_t>(c.key)]);
    EXPECT_EQ(sc.game().gameState, c.screen);
    EXPECT_FALSE(sc.host().Ended());
    EXPECT_EQ(target.log.back(), "let go " + std::to_string(c.key));
  }
}

TEST_F(Pads, TwoControllersAndTheKeyboardHoldingOneKeyAreOneKey) {
  sc_.StartShift(1);
  VirtualPad& first = Plug();
  VirtualPad& second = Plug();
  ASSERT_EQ(controls_.Connected(), 2);
  first.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  second.StickX(-20000);
  Step();
  controls_.Key(KeyEvent(SDLK_LEFT, SDL_SCANCODE_LEFT, true));
  Step();
  // Let go by two of the three: still held, and no press yet.
  first.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  controls_.Key(KeyEvent(SDLK_LEFT, SDL_SCANCODE_LEFT, false));
  Step();
  EXPECT_TRUE(Held(vk::Left));
  EXPECT_FALSE(Latched(vk::Left));
  second.StickX(0);
  Step(0);
  EXPECT_FALSE(Held(vk::Left));
  EXPECT_TRUE(Latched(vk::Left));
  // Both controllers' buttons reach the game.
  second.Button(SDL_CONTROLLER_BUTTON_A, true);
  Step();
  EXPECT_TRUE(Held(vk::Space));
  second.Button(SDL_CONTROLLER_BUTTON_A, false);
  first.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Step();
  EXPECT_TRUE(Held(vk::Right));
  EXPECT_EQ(target_.log, (std::vector<std::string>{"down 37", "down 37", "down 37", "up 37",
                                                   "down 32", "up 32", "down 39"}));
}

TEST_F(Pads, TheStickCountsPastItsDeadZoneAndLetsGoOnlyWellInsideIt) {
  sc_.StartShift(1);
  VirtualPad& pad = Plug();
  struct Move {
    int x;
    bool left, right;
  };
  // In order: each row moves the stick on from where the one before left it.
  const Move moves[] = {
      {8000, false, false},
      {Controls::kStickPress - 1, false, false},
      {Controls::kStickPress, false, true},
      {Controls::kStickRelease, false, true},  // short of letting go
      {Controls::kStickRelease - 1, false, false},
      {-Controls::kStickPress + 1, false, false},
      {-32768, true, false},
      {-Controls::kStickRelease, true, false},
      {32767, false, true},  // straight across: left lets go, right goes down
      {0, false, false},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.x);
    pad.StickX(m.x);
    Step(0);
    EXPECT_EQ(Held(vk::Left), m.left);
    EXPECT_EQ(Held(vk::Right), m.right);
  }
}

TEST_F(Pads, BackPausesYOpensTheMenuAndNoOtherUnknownButtonDoesAnything) {
  VirtualPad& pad = Plug();
  // Y opens the menu and, pressed again, closes it.
  for (const bool open : {true, false}) {
    pad.Button(SDL_CONTROLLER_BUTTON_Y, true);
    Step();
    pad.Button(SDL_CONTROLLER_BUTTON_Y, false);
    Step();
    EXPECT_EQ(sc_.host().router().MenuOpen(), open);
  }
  for (auto b : {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_GUIDE,
                 SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_BACK}) {
    pad.Button(b, true);
    Step();
    pad.Button(b, false);
    Step();
  }
  EXPECT_EQ(target_.log, std::vector<std::string>{});
  EXPECT_TRUE(sc_.host().Paused());
  EXPECT_EQ(sc_.host().router().PausedBy(), PauseCause::kController);
  EXPECT_EQ(sc_.game().gameState, stIntro);
}

TEST_F(Pads, KeysSDLLetsGoAsTheFocusGoesAreNoPress) {
  // SDL lets go of the held keys itself when the window loses the focus, just before it says
  // so; with the window gone from the focus those are not the player's releases.
  sc_.StartShift(1);
  sc_.game().clockMinutes = 0;
  sc_.game().clockSeconds = 0;
  sc_.Run("wait 1010");
  ASSERT_EQ(sc_.game().gameState, stShiftOver);
  SDL_Event gained{};
  gained.type = SDL_WINDOWEVENT;
  gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  EXPECT_FALSE(controls_.Take(gained));
  controls_.Key(KeyEvent(SDLK_n, SDL_SCANCODE_N, true));
  controls_.Key(KeyEvent(SDLK_j, SDL_SCANCODE_J, true));
  ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr);  // no window here: as after the focus went
  controls_.Key(KeyEvent(SDLK_n, SDL_SCANCODE_N, false));
  controls_.Key(KeyEvent(SDLK_j, SDL_SCANCODE_J, false));
  sc_.Run("wait 50");
  EXPECT_FALSE(Held(vk::N));
  EXPECT_FALSE(Latched(vk::N));
  EXPECT_FALSE(Latched(vk::J));
  EXPECT_FALSE(sc_.host().Ended());
  EXPECT_EQ(sc_.game().gameState, stShiftOver);
}

// ---- In the real window host ---------------------------------------------------------------

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() { old_ ? (void)::setenv(name_, old_->c_str(), 1) : (void)::unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PadsInTheWindow, AWholeShiftByControllerAloneFromTheTitleToN) {
  const ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  // The dummy driver's window never has the focus, and SDL keeps a controller's events from
  // a window without it.
  const ScopedEnv background("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
  SdlHost host(PLONTRIK_BUILD_DIR);
  frmGame game(host);
  game.Form_Load();
  ASSERT_TRUE(host.Open("pads", nullptr));
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
  auto pad = std::make_unique<VirtualPad>();

  // What the player's thumb does next, one step per tick of 30 ms: each press is let go on
  // a later step, so the game sees it as a key pressed and released.
  std::vector<std::int16_t> screens;
  int minutes_before = 0;
  float walked_from = 0;
  int steps = 0;
  bool shortened = false;
  bool pressed = false;
  SDL_GameControllerButton last{};
  const auto tap = [&](SDL_GameControllerButton b) {
    pad->Button(b, true);
    last = b;
    pressed = true;
  };
  Timer thumb(30, true);
  host.scheduler().Attach(thumb, [&] {
    ++steps;
    if (steps > 1000) host.End();  // 30 s: something is wrong
    if (screens.empty() || screens.back() != game.gameState) screens.push_back(game.gameState);
    if (pressed) {
      // On a loaded machine two steps can run in one pass of the loop, before SDL looks at the
      // controller: the press is let go only once SDL has seen it.
      if (!pad->Taken(last, true)) return;
      pad->Button(last, false);
      pressed = false;
      return;
    }
    switch (game.gameState) {
      case stIntro:
        tap(SDL_CONTROLLER_BUTTON_A);
        break;
      case stChooseTime:
        if (minutes_before == 0) {
          minutes_before = game.clockMinutes;
          tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
        } else {
          tap(SDL_CONTROLLER_BUTTON_A);
        }
        break;
      case stReady:
        tap(SDL_CONTROLLER_BUTTON_START);
        break;
      case stPlaying:
        if (!shortened) {
          // Two seconds of it are enough: walk left with the stick, let go with south.
          shortened = true;
          game.clockMinutes = 0;
          game.clockSeconds = 2;
          walked_from = game.workerX;
          pad->StickX(-30000);
        } else if (game.workerX < walked_from - 500) {
          pad->StickX(0);
          tap(SDL_CONTROLLER_BUTTON_A);
        }
        break;
      case stShiftOver:
        if (game.imgAfslutbox.Visible) tap(SDL_CONTROLLER_BUTTON_B);
        break;
    }
  });
  GameWindow window(game);
  host.Run(window);

  EXPECT_LT(steps, 1000);
  EXPECT_TRUE(host.Ended());
  EXPECT_EQ(screens,
            (std::vector<std::int16_t>{stIntro, stChooseTime, stReady, stPlaying, stShiftOver}));
  EXPECT_LT(game.workerX, walked_from - 500);
  EXPECT_GT(minutes_before, 0);
  EXPECT_EQ(game.speedUpEvery, minutes_before + 1);  // the length the D-pad chose
}

}  // namespace
}  // namespace plontrik
