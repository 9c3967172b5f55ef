// The web page's keys, controllers and touch controls as the browser hands them over, through
// the input router the page uses, over a client that writes down what reached the game, and
// over the game itself for what each screen's touch controls are.
#include "hosts/web/browser_input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/key_codes.h"
#include "scenario.h"
#include "session/player_settings.h"
#include "session/settings.h"

namespace plontrik {
namespace {

using Log = std::vector<std::string>;

// Writes into the log the host's calls go to as well, so the two come in one order.
class LogClient : public WindowClient {
 public:
  explicit LogClient(Log& into) : log(into) {}
  void KeyDown(std::int16_t code) override { log.push_back("down " + std::to_string(code)); }
  void KeyUp(std::int16_t code) override { log.push_back("up " + std::to_string(code)); }
  void KeyRelease(std::int16_t code) override { log.push_back("release " + std::to_string(code)); }
  void Layers(WindowLayers& into) const override { into = WindowLayers{}; }
  bool PausesOnFocusLoss() const override { return true; }
  std::optional<std::int16_t> ButtonKey(PadButton button) const override {
    if (button == PadButton::kSouth) return vk::Space;
    if (button == PadButton::kLeft) return vk::Left;
    return std::nullopt;
  }
  // The yard's: the walk and the drop.
  std::optional<std::int16_t> TouchKey(TouchControl control) const override {
    if (control == TouchControl::kLeft) return vk::Left;
    if (control == TouchControl::kDrop) return vk::Space;
    return std::nullopt;
  }
  Log& log;
};

class BrowserInput : public ::testing::Test, public InputHost {
 protected:
  void SetUp() override { router.SetClient(&client); }
  void PauseChanged(bool paused) override { log.push_back(paused ? "paused" : "resumed"); }
  void Program(ProgramAction action) override {
    log.push_back("program " + std::to_string(static_cast<int>(action)));
  }
  void Event(int code, bool down, bool repeat = false, bool alt = false) {
    RouteBrowserKey(router, {code, down, repeat, alt});
  }
  void Finger(int finger, TouchControl control, int change) {
    RouteBrowserTouch(router, {finger, static_cast<int>(control), change});
  }
  // What reached the game and the host since the last look.
  Log Take() { return std::exchange(log, {}); }

  Log log;
  LogClient client{log};
  InputRouter router{*this};
};

const std::string kFullscreen =
    "program " + std::to_string(static_cast<int>(ProgramAction::kToggleFullscreen));
const std::string kLarger = "program " + std::to_string(static_cast<int>(ProgramAction::kLarger));
const std::string kSmaller = "program " + std::to_string(static_cast<int>(ProgramAction::kSmaller));
const std::string kAutomatic =
    "program " + std::to_string(static_cast<int>(ProgramAction::kAutomaticSize));

TEST_F(BrowserInput, KeyEventsReachTheGameOrThePageAsTheirCodesSay) {
  struct Case {
    const char* what;
    std::vector<BrowserKey> events;
    Log want;
  };
  const std::vector<Case> cases = {
      {"Space held, repeated, let go",
       {{32, true}, {32, true, true}, {32, false}},
       {"down 32", "down 32", "up 32"}},
      {"0 without Alt is the game's", {{48, true}, {48, false}}, {"down 48", "up 48"}},
      {"Alt+0 goes back to the automatic size, and its release with Alt up is the page's too",
       {{48, true, false, true}, {48, true, true, true}, {48, false}},
       {kAutomatic}},
      {"the keypad's 0", {{96, true, false, true}, {96, false, false, true}}, {kAutomatic}},
      {"Alt+Plus, as Chromium and Firefox call it",
       {{187, true, false, true},
        {187, false},
        {61, true, false, true},
        {61, false},
        {171, true, false, true},
        {171, false},
        {107, true, false, true},
        {107, false}},
       {kLarger, kLarger, kLarger, kLarger}},
      {"Alt+Minus, as Chromium and Firefox call it",
       {{189, true, false, true}, {189, false}, {173, true, false, true}, {173, false}},
       {kSmaller, kSmaller}},
      {"F11 and Alt+Enter; Enter alone is the game's",
       {{122, true}, {122, false}, {13, true, false, true}, {13, false}, {13, true}, {13, false}},
       {kFullscreen, kFullscreen, "down 13", "up 13"}},
      {"a key the browser gives no code, and a release with no press",
       {{0, true}, {0, false}, {39, false}},
       {}},
      {"P pauses at its press, and again",
       {{80, true}, {80, false}, {80, true}, {80, false}},
       {"paused", "resumed"}},
  };
  for (const Case& c : cases) {
    for (const BrowserKey& e : c.events) RouteBrowserKey(router, e);
    EXPECT_EQ(Take(), c.want) << c.what;
  }
}

TEST_F(BrowserInput, ThePageKeepsScrollingAndItsProgramKeysFromTheBrowser) {
  struct Case {
    BrowserKey key;
    bool kept;
  };
  for (const auto& [key, kept] : std::vector<Case>{{{32, true}, true},
                                                   {{37, true}, true},
                                                   {{40, false}, true},
                                                   {{33, true}, true},
                                                   {{122, true}, true},
                                                   {{13, true, false, true}, true},
                                                   {{13, true}, false},
                                                   {{171, true, false, true}, true},
                                                   {{173, true, false, true}, true},
                                                   {{48, true, false, true}, true},
                                                   {{48, true}, false},
                                                   {{74, true}, false},
                                                   {{80, true}, false}}) {
    EXPECT_EQ(KeptFromBrowser(key), kept) << key.key_code << (key.alt ? " with Alt" : "");
  }
}

TEST_F(BrowserInput, AHeldKeyIsLetGoWithoutAPressWhenThePageLosesTheKeyboard) {
  Event(vk::Left, true);
  router.FocusLost();
  // Its release, and the repeats the browser may still send, are nobody's.
  Event(vk::Left, true, true);
  Event(vk::Left, false);
  EXPECT_EQ(Take(), (Log{"down 37", "release 37", "paused"}));
}

// The settings' text the page stores, read as the window reads its file and handed to the
// router the page's keys go through: the player's own keys stand for the game's, and
// pause_on_focus_loss says whether losing the keyboard pauses.
TEST_F(BrowserInput, TheStoredSettingsGiveThePageTheOwnKeysAndThePauseOnFocusLoss) {
  const std::string left = std::to_string(vk::Left);
  const std::string space = std::to_string(vk::Space);
  const struct {
    const char* text;
    int key;
    Log then;  // the key pressed and let go, then the keyboard lost
  } cases[] = {
      {"", 'A', {"down 65", "up 65", "paused"}},
      {"left = A\n", 'A', {"down " + left, "up " + left, "paused"}},
      {"left = a, Keypad 4\n", 100, {"down " + left, "up " + left, "paused"}},
      {"drop = S\npause_on_focus_loss = no\n", 'S', {"down " + space, "up " + space}},
      // A line the game cannot use is left out, the rest used.
      {"left = Space\nright = A\npause_on_focus_loss = maybe\n",
       'A',
       {"down " + std::to_string(vk::Right), "up " + std::to_string(vk::Right), "paused"}},
  };
  for (const auto& c : cases) {
    InputRouter fresh{*this};
    fresh.SetClient(&client);
    UseInputSettings(fresh,
                     Settings::Parse(c.text, "plontrik.settings", [](const std::string&) {}));
    RouteBrowserKey(fresh, {c.key, true});
    RouteBrowserKey(fresh, {c.key, false});
    fresh.FocusLost();
    EXPECT_EQ(Take(), c.then) << c.text;
  }
}

TEST_F(BrowserInput, ControllersAsThePageReadsThemAtEachFrame) {
  BrowserPads seen;
  seen.fill(-1);
  const auto look = [&](BrowserPads now) { RouteBrowserPads(router, seen, now); };
  constexpr int kSouth = 1 << 0, kLeft = 1 << 3, kBack = 1 << 7;
  // The south button of the second controller: Space on this screen.
  look({-1, kSouth, -1, -1});
  look({-1, kSouth, -1, -1});
  look({-1, 0, -1, -1});
  EXPECT_EQ(Take(), (Log{"down 32", "up 32"}));
  // Left held by the keyboard and a controller comes up with the last of them.
  Event(vk::Left, true);
  look({kLeft, 0, -1, -1});
  Event(vk::Left, false);
  EXPECT_EQ(Take(), (Log{"down 37", "down 37"}));
  // The controller goes away while it holds Left: let go, no press.
  look({-1, 0, -1, -1});
  EXPECT_EQ(Take(), (Log{"release 37"}));
  // Back pauses as it goes down, once, and resumes at its next press.
  look({kBack, 0, -1, -1});
  look({kBack, 0, -1, -1});
  look({0, 0, -1, -1});
  look({kBack, 0, -1, -1});
  EXPECT_EQ(Take(), (Log{"paused", "resumed"}));
}

// The menu without a keyboard: the north button opens it, the controller's buttons choose in it
// and reach no game, and the east button closes it.
TEST_F(BrowserInput, AControllersMenuButtonOpensTheMenuItsButtonsChooseAndCloseIt) {
  BrowserPads seen;
  seen.fill(-1);
  const auto look = [&](BrowserPads now) { RouteBrowserPads(router, seen, now); };
  constexpr int kSouth = 1 << 0, kEast = 1 << 1, kDownPad = 1 << 6, kMenu = 1 << 8;
  look({kMenu, -1, -1, -1});
  look({0, -1, -1, -1});
  EXPECT_TRUE(router.MenuOpen());
  EXPECT_EQ(Take(), (Log{"paused"}));
  // Down chooses the language, south changes it: the menu's, nothing for the game.
  look({kDownPad, -1, -1, -1});
  look({0, -1, -1, -1});
  EXPECT_EQ(router.menu().ChosenRow(), Menu::Row::kLanguage);
  look({kSouth, -1, -1, -1});
  look({0, -1, -1, -1});
  EXPECT_EQ(router.menu().settings().Get("language"), "en");
  EXPECT_EQ(Take(), Log{});
  look({kEast, -1, -1, -1});
  look({0, -1, -1, -1});
  EXPECT_FALSE(router.MenuOpen());
  EXPECT_EQ(Take(), (Log{"resumed"}));
  // Closed, the south button is the game's again.
  look({kSouth, -1, -1, -1});
  look({0, -1, -1, -1});
  EXPECT_EQ(Take(), (Log{"down 32", "up 32"}));
}

constexpr int kDown = 0, kUp = 1, kCancel = 2;

TEST_F(BrowserInput, TouchControlsArePressedAndReleasedAsTheirKeysWithSeveralFingers) {
  // Left held by one finger while another taps the drop: both reach the game as keys.
  Finger(1, TouchControl::kLeft, kDown);
  Finger(2, TouchControl::kDrop, kDown);
  Finger(2, TouchControl::kDrop, kUp);
  Finger(1, TouchControl::kLeft, kUp);
  EXPECT_EQ(Take(), (Log{"down 37", "down 32", "up 32", "up 37"}));
  // Two fingers on one control, or a finger and the key: it comes up with the last of them.
  Finger(3, TouchControl::kLeft, kDown);
  Event(vk::Left, true);
  Finger(4, TouchControl::kLeft, kDown);
  Finger(3, TouchControl::kLeft, kUp);
  Event(vk::Left, false);
  Finger(4, TouchControl::kLeft, kUp);
  EXPECT_EQ(Take(), (Log{"down 37", "down 37", "down 37", "up 37"}));
  // A cancelled touch is let go with no press; its finger's later events are nobody's.
  Finger(5, TouchControl::kLeft, kDown);
  Finger(5, TouchControl::kLeft, kCancel);
  Finger(5, TouchControl::kLeft, kUp);
  EXPECT_EQ(Take(), (Log{"down 37", "release 37"}));
  // The page hidden: every held control let go, no press, and the shift pauses.
  Finger(6, TouchControl::kLeft, kDown);
  router.FocusLost();
  Finger(6, TouchControl::kLeft, kUp);
  EXPECT_EQ(Take(), (Log{"down 37", "release 37", "paused"}));
  // Paused, a finger on a control is the pause's; a tap on the picture resumes.
  Finger(7, TouchControl::kDrop, kDown);
  Finger(7, TouchControl::kDrop, kUp);
  Finger(8, TouchControl::kPicture, kDown);
  Finger(8, TouchControl::kPicture, kUp);
  EXPECT_EQ(Take(), (Log{"resumed"}));
  EXPECT_FALSE(router.Paused());
  // A control this screen does not have, and numbers the page has no control for.
  Finger(9, TouchControl::kYes, kDown);
  Finger(9, TouchControl::kYes, kUp);
  RouteBrowserTouch(router, {10, kTouchControls, kDown});
  RouteBrowserTouch(router, {10, -1, kDown});
  RouteBrowserTouch(router, {10, 0, 3});
  EXPECT_EQ(Take(), Log{});
}

// The controls the page shows come from the game's screen; a whole shift played by touch,
// from the title to the closing panel's "Nej".
TEST(BrowserTouch, EachScreenShowsItsControlsAndAShiftIsPlayedByThemAlone) {
  testing::Scenario sc;
  InputRouter& router = sc.host().router();
  int finger = 0;
  const auto tap = [&](TouchControl control) {
    ++finger;
    RouteBrowserTouch(router, {finger, static_cast<int>(control), kDown});
    RouteBrowserTouch(router, {finger, static_cast<int>(control), kUp});
    sc.Run("wait 10");
  };
  // The menu button shows on every screen.
  const auto bits = [](std::initializer_list<TouchControl> controls, bool pause) {
    unsigned b = 1u << InputRouter::kTouchMenuBit;
    if (pause) b |= 1u << InputRouter::kTouchPauseBit;
    for (const TouchControl c : controls) b |= 1u << static_cast<int>(c);
    return b;
  };
  using C = TouchControl;
  sc.Run("wait 10");
  EXPECT_EQ(router.TouchControls(), bits({C::kPicture}, false)) << "title";
  // A control the screen does not show does nothing.
  tap(C::kDrop);
  EXPECT_EQ(sc.game().gameState, stIntro);
  tap(C::kPicture);
  EXPECT_EQ(sc.game().gameState, stChooseTime);
  EXPECT_EQ(router.TouchControls(), bits({C::kUp, C::kDown, C::kOk, C::kPicture}, false));
  tap(C::kDown);
  EXPECT_EQ(sc.game().clockMinutes, 1);
  tap(C::kUp);
  tap(C::kUp);
  EXPECT_EQ(sc.game().clockMinutes, 3);
  tap(C::kDown);
  tap(C::kDown);
  tap(C::kOk);
  EXPECT_EQ(sc.game().gameState, stReady);
  EXPECT_EQ(router.TouchControls(), bits({C::kPicture}, false)) << "the controls panel";
  tap(C::kPicture);
  EXPECT_EQ(sc.game().gameState, stPlaying);
  EXPECT_EQ(router.TouchControls(), bits({C::kLeft, C::kRight, C::kDrop}, true)) << "the yard";
  // Paused by the pause button: the picture alone, which resumes.
  router.TogglePause(PauseCause::kTouch);
  EXPECT_EQ(router.TouchControls(), bits({C::kPicture}, false)) << "paused";
  tap(C::kPicture);
  EXPECT_FALSE(router.Paused());
  // The menu button opens the menu: its controls choose in it and reach no game, and the
  // picture goes back to the yard as it stood.
  const double before_menu = sc.game().workerX;
  router.MenuButton(InputSource::Touch(0));
  ASSERT_TRUE(router.MenuOpen());
  EXPECT_EQ(
      router.TouchControls(),
      bits({C::kLeft, C::kRight, C::kUp, C::kDown, C::kDrop, C::kOk, C::kNo, C::kPicture}, false))
      << "the menu";
  tap(C::kDown);
  EXPECT_EQ(router.menu().ChosenRow(), Menu::Row::kLanguage);
  tap(C::kRight);
  EXPECT_EQ(router.menu().settings().Get("language"), "en");
  EXPECT_EQ(sc.game().workerX, before_menu);
  EXPECT_FALSE(sc.game().keyPressed[vk::Right]);
  tap(C::kPicture);
  EXPECT_FALSE(router.MenuOpen());
  // One finger walks while another taps the drop.
  RouteBrowserTouch(router, {100, static_cast<int>(C::kRight), kDown});
  sc.Run("wait 100");
  EXPECT_TRUE(sc.game().keyHeld[vk::Right]);
  const double x = sc.game().workerX;
  RouteBrowserTouch(router, {101, static_cast<int>(C::kDrop), kDown});
  EXPECT_TRUE(sc.game().keyHeld[vk::Space]);
  RouteBrowserTouch(router, {101, static_cast<int>(C::kDrop), kUp});
  EXPECT_TRUE(sc.game().keyPressed[vk::Space]) << "the drop latched";
  sc.Run("wait 100");
  EXPECT_GT(sc.game().workerX, x) << "still walking";
  // Cancelled mid-walk: he stops, and Right is not latched.
  sc.game().keyPressed[vk::Right] = false;
  RouteBrowserTouch(router, {100, static_cast<int>(C::kRight), kCancel});
  EXPECT_FALSE(sc.game().keyHeld[vk::Right]);
  EXPECT_FALSE(sc.game().keyPressed[vk::Right]);
  // The clock runs out: the closing panel's two answers.
  sc.Run("wait 65000");
  EXPECT_EQ(sc.game().gameState, stShiftOver);
  EXPECT_EQ(router.TouchControls(), bits({C::kYes, C::kNo}, false)) << "the closing panel";
  tap(C::kPicture);
  EXPECT_FALSE(sc.host().Ended()) << "a tap on the picture answers nothing";
  EXPECT_EQ(sc.game().gameState, stShiftOver);
  tap(C::kNo);
  EXPECT_TRUE(sc.host().Ended());
}

}  // namespace
}  // namespace plontrik
