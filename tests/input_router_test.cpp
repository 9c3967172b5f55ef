// The input router alone, over a client that writes down what reached it: which key events a
// player's devices make reach the game, around a pause, a lost focus and a device gone.
#include "session/input_router.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/key_codes.h"
#include "scenario.h"

namespace plontrik {
namespace {

class LogClient : public WindowClient {
 public:
  void KeyDown(std::int16_t code) override { log.push_back("down " + std::to_string(code)); }
  void KeyUp(std::int16_t code) override { log.push_back("up " + std::to_string(code)); }
  void KeyRelease(std::int16_t code) override { log.push_back("release " + std::to_string(code)); }
  void Layers(WindowLayers& into) const override { into = WindowLayers{}; }
  bool PausesOnFocusLoss() const override { return pauses; }
  // South is Space, the D-pad's left Left; nothing else means anything.
  std::optional<std::int16_t> ButtonKey(PadButton button) const override {
    if (button == PadButton::kSouth) return south;
    if (button == PadButton::kLeft) return vk::Left;
    return std::nullopt;
  }
  // The yard's walk zones.
  std::optional<std::int16_t> TouchKey(TouchControl control) const override {
    if (control == TouchControl::kLeft) return vk::Left;
    if (control == TouchControl::kRight) return vk::Right;
    return std::nullopt;
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  std::vector<std::string> log;
  bool pauses = true;
  std::int16_t south = vk::Space;
};

class Router : public ::testing::Test, public InputHost {
 protected:
  void SetUp() override { router.SetClient(&client); }
  void PauseChanged(bool paused) override { pauses.push_back(paused); }
  void Program(ProgramAction action) override { actions.push_back(action); }

  // Keyboard places: any number per key, here the code itself.
  void Key(std::int16_t code, KeyChange change, bool alt = false) {
    router.Key(static_cast<std::uint32_t>(code), code, change, alt);
  }
  void Tap(std::int16_t code) {
    Key(code, KeyChange::kDown);
    Key(code, KeyChange::kUp);
  }

  LogClient client;
  std::vector<bool> pauses;
  std::vector<ProgramAction> actions;
  InputRouter router{*this};
};

using Log = std::vector<std::string>;
constexpr InputSource kPad0 = InputSource::Pad(0);
constexpr InputSource kPad1 = InputSource::Pad(1);
constexpr std::uint32_t kDpadLeft = 13, kStickLeft = 21, kSouthPlace = 0;

TEST_F(Router, ACodeHeldByManyInputsGoesDownWithEachAndUpOnlyWithTheLast) {
  router.Button(kPad0, kDpadLeft, PadButton::kLeft, KeyChange::kDown);
  router.Button(kPad1, kStickLeft, PadButton::kLeft, KeyChange::kDown);
  Key(vk::Left, KeyChange::kDown);
  Key(vk::Left, KeyChange::kRepeat);
  router.Button(kPad0, kDpadLeft, PadButton::kLeft, KeyChange::kUp);
  Key(vk::Left, KeyChange::kUp);
  EXPECT_EQ(client.Take(), (Log{"down 37", "down 37", "down 37", "down 37"}));
  router.Button(kPad1, kStickLeft, PadButton::kLeft, KeyChange::kUp);
  EXPECT_EQ(client.Take(), (Log{"up 37"}));
  // A release with no press, and a repeat with none, are nobody's.
  Key(vk::Right, KeyChange::kUp);
  Key(vk::Right, KeyChange::kRepeat);
  router.Button(kPad0, kDpadLeft, PadButton::kLeft, KeyChange::kUp);
  EXPECT_EQ(client.Take(), Log{});
}

TEST_F(Router, TwoThumbsOnTheWalkZonesTheOneTouchedLastWinsWhileKeysKeepTheRulesOrder) {
  constexpr InputSource kTouch = InputSource::Touch(0);
  const auto finger = [&](std::uint32_t id, TouchControl zone, KeyChange change) {
    router.Touch(kTouch, id, zone, change);
  };
  // Two fingers on Left, then a third on Right: Left is let go, no press, once.
  finger(1, TouchControl::kLeft, KeyChange::kDown);
  finger(2, TouchControl::kLeft, KeyChange::kDown);
  finger(3, TouchControl::kRight, KeyChange::kDown);
  EXPECT_EQ(client.Take(), (Log{"down 37", "down 37", "release 37", "down 39"}));
  // Right lifted: Left stays let go until a finger touches it again.
  finger(3, TouchControl::kRight, KeyChange::kUp);
  finger(1, TouchControl::kLeft, KeyChange::kUp);
  EXPECT_EQ(client.Take(), (Log{"up 39"}));
  finger(4, TouchControl::kLeft, KeyChange::kDown);
  finger(2, TouchControl::kLeft, KeyChange::kUp);
  finger(4, TouchControl::kLeft, KeyChange::kUp);
  EXPECT_EQ(client.Take(), (Log{"down 37", "up 37"}));
  // The keyboard's Left is no finger's: held with a finger on Right, both reach the rules,
  // which walk left as with two keys; nor does the key let go of a finger.
  Key(vk::Left, KeyChange::kDown);
  finger(5, TouchControl::kRight, KeyChange::kDown);
  Key(vk::Right, KeyChange::kDown);
  EXPECT_EQ(client.Take(), (Log{"down 37", "down 39", "down 39"}));
  Key(vk::Left, KeyChange::kUp);
  Key(vk::Right, KeyChange::kUp);
  finger(5, TouchControl::kRight, KeyChange::kUp);
  EXPECT_EQ(client.Take(), (Log{"up 37", "up 39"}));
}

TEST_F(Router, AButtonComesUpAsTheKeyItWentDownAsEvenWhenTheScreenChanged) {
  router.Button(kPad0, kSouthPlace, PadButton::kSouth, KeyChange::kDown);
  client.south = vk::J;
  router.Button(kPad0, kSouthPlace, PadButton::kSouth, KeyChange::kUp);
  // A button that means nothing here holds nothing.
  router.Button(kPad0, 1, PadButton::kEast, KeyChange::kDown);
  router.Button(kPad0, 1, PadButton::kEast, KeyChange::kUp);
  EXPECT_EQ(client.Take(), (Log{"down 32", "up 32"}));
}

TEST_F(Router, ADeviceGoneLetsGoOfItsOwnKeysWithoutAPress) {
  router.Button(kPad0, kDpadLeft, PadButton::kLeft, KeyChange::kDown);
  router.Button(kPad0, kSouthPlace, PadButton::kSouth, KeyChange::kDown);
  router.Button(kPad1, kSouthPlace, PadButton::kSouth, KeyChange::kDown);
  client.Take();
  router.SourceGone(kPad0);
  // Space is still held by the other controller.
  EXPECT_EQ(client.Take(), (Log{"release 37"}));
  router.Button(kPad1, kSouthPlace, PadButton::kSouth, KeyChange::kLetGo);
  EXPECT_EQ(client.Take(), (Log{"release 32"}));
  router.Button(kPad0, kDpadLeft, PadButton::kLeft, KeyChange::kUp);
  EXPECT_EQ(client.Take(), Log{});
}

TEST_F(Router, KeysHeldOrPressedAroundAPauseAreThePausesUntilTheyComeUp) {
  Key(vk::Left, KeyChange::kDown);
  Key('P', KeyChange::kDown);
  EXPECT_EQ(client.Take(), (Log{"down 37", "release 37"}));
  EXPECT_EQ(router.PausedBy(), PauseCause::kKeyboard);
  Key('P', KeyChange::kRepeat);  // a repeat does not toggle again
  Key('P', KeyChange::kUp);
  Key(vk::Left, KeyChange::kRepeat);
  Key(vk::Left, KeyChange::kUp);
  Tap(vk::Space);
  Key('J', KeyChange::kDown);
  Key(vk::Down, KeyChange::kDown);
  EXPECT_TRUE(router.Paused());
  Tap(19);  // the Pause key resumes
  EXPECT_FALSE(router.Paused());
  Key('J', KeyChange::kRepeat);
  Key('J', KeyChange::kUp);
  Key(vk::Down, KeyChange::kRepeat);
  EXPECT_EQ(client.Take(), Log{});
  Key(vk::Down, KeyChange::kUp);
  Tap('N');
  EXPECT_EQ(client.Take(), (Log{"down 78", "up 78"}));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(Router, BackPausesAndResumesAndTheAnswerNamesTheWayItPaused) {
  router.Button(kPad0, kSouthPlace, PadButton::kSouth, KeyChange::kDown);
  router.Back(kPad0);
  EXPECT_EQ(router.PausedBy(), PauseCause::kController);
  // Any way back resumes: P after Back.
  Tap('P');
  EXPECT_EQ(router.PausedBy(), PauseCause::kNone);
  // South was the pause's; pressed again after its release, it counts.
  router.Button(kPad0, kSouthPlace, PadButton::kSouth, KeyChange::kUp);
  router.Button(kPad0, kSouthPlace, PadButton::kSouth, KeyChange::kDown);
  EXPECT_EQ(client.Take(), (Log{"down 32", "release 32", "down 32"}));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(Router, AControllerGoneWhilePausedLeavesNothingToThePause) {
  router.Back(kPad0);
  router.Button(kPad0, kSouthPlace, PadButton::kSouth, KeyChange::kDown);
  router.SourceGone(kPad0);
  router.Back(kPad1);
  router.Button(kPad1, kSouthPlace, PadButton::kSouth, KeyChange::kDown);
  EXPECT_EQ(client.Take(), (Log{"down 32"}));
}

TEST_F(Router, AfterTheFocusWentEveryKeyIsLetGoAndOnlyANewPressCounts) {
  router.SetPauseOnFocusLoss(false);
  Key(vk::Left, KeyChange::kDown);
  router.Button(kPad0, kSouthPlace, PadButton::kSouth, KeyChange::kDown);
  Key(vk::Enter, KeyChange::kDown, true);  // the program's
  router.FocusLost();
  EXPECT_EQ(client.Take(), (Log{"down 37", "down 32", "release 32", "release 37"}));
  // The releases that come after it, and the repeats, are nobody's; Enter is the game's again.
  Key(vk::Left, KeyChange::kRepeat);
  Key(vk::Left, KeyChange::kUp);
  router.Button(kPad0, kSouthPlace, PadButton::kSouth, KeyChange::kUp);
  Key(vk::Enter, KeyChange::kUp);
  EXPECT_EQ(client.Take(), Log{});
  Key(vk::Enter, KeyChange::kDown);
  EXPECT_EQ(client.Take(), (Log{"down 13"}));
  EXPECT_EQ(actions, (std::vector<ProgramAction>{ProgramAction::kToggleFullscreen}));
}

TEST_F(Router, TheProgramsKeysAreFoundByTheirLabelWithAltAndKeepTheirRepeatsAndRelease) {
  struct Case {
    std::int16_t code;
    std::optional<std::int16_t> label;
    bool alt;
    std::optional<ProgramAction> action;
  };
  using PA = ProgramAction;
  const Case cases[] = {
      {122, {}, false, PA::kToggleFullscreen},  // F11
      {122, {}, true, PA::kToggleFullscreen},
      {vk::Enter, {}, true, PA::kToggleFullscreen},
      {vk::Enter, {}, false, {}},
      {187, {}, true, PA::kLarger},  // = and +
      {107, {}, true, PA::kLarger},  // the keypad's +
      {189, {}, true, PA::kSmaller},
      {109, {}, true, PA::kSmaller},
      {'0', {}, true, PA::kAutomaticSize},
      {'0', {}, false, {}},
      {187, {}, false, {}},
      {96, {}, true, {}},  // the keypad's 0
      // A layout where the plus sign sits on the place of the row's minus, and the minus on
      // the slash's: the label decides.
      {189, 187, true, PA::kLarger},
      {191, 189, true, PA::kSmaller},
      {187, 0, true, {}},
      {'J', {}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << ", alt " << c.alt);
    LogClient game;
    std::vector<ProgramAction> seen;
    struct Host : InputHost {
      std::vector<ProgramAction>& seen;
      explicit Host(std::vector<ProgramAction>& s) : seen(s) {}
      void PauseChanged(bool) override {}
      void Program(ProgramAction a) override { seen.push_back(a); }
    } host(seen);
    InputRouter r(host);
    r.SetClient(&game);
    const auto place = static_cast<std::uint32_t>(c.code);
    r.Key(place, c.code, KeyChange::kDown, c.alt, c.label);
    // Alt let go before the key: its repeats and release still go with the press.
    r.Key(place, c.code, KeyChange::kRepeat, false, c.label);
    r.Key(place, c.code, KeyChange::kUp, false, c.label);
    if (c.action) {
      EXPECT_EQ(seen, std::vector<ProgramAction>{*c.action});
      EXPECT_EQ(game.Take(), Log{});
    } else {
      EXPECT_EQ(seen, std::vector<ProgramAction>{});
      const std::string code = std::to_string(c.code);
      EXPECT_EQ(game.Take(), (Log{"down " + code, "down " + code, "up " + code}));
    }
  }
}

TEST_F(Router, ThePlayersOwnKeysMakeTheirActionsCodesAndDropWhatSouthMakes) {
  router.SetOwnKeys(Action::kLeft, {'A', 100});
  router.SetOwnKeys(Action::kDrop, {16});
  router.SetOwnKeys(Action::kYes, {'Y'});
  router.SetOwnKeys(Action::kNo, {'Q'});
  router.SetOwnKeys(Action::kRight, {'A'});  // given already: it keeps its first action
  // A and the arrow hold one Left.
  Key('A', KeyChange::kDown);
  Key(vk::Left, KeyChange::kDown);
  Key('A', KeyChange::kUp);
  Key(vk::Left, KeyChange::kUp);
  EXPECT_EQ(client.Take(), (Log{"down 37", "down 37", "up 37"}));
  Tap(16);
  client.south = vk::J;
  Tap(16);
  Tap('Y');
  Tap('Q');
  Tap(100);
  EXPECT_EQ(client.Take(), (Log{"down 32", "up 32", "down 74", "up 74", "down 74", "up 74",
                                "down 78", "up 78", "down 37", "up 37"}));
}

TEST(RouterOnTheHeadlessHost, AltEnterIsTheWindowsAndNeverTakesTheShiftLengthPanel) {
  testing::Scenario sc;
  sc.Run("tap Space\nwait 20");
  ASSERT_EQ(sc.game().gameState, stChooseTime);
  InputRouter& router = sc.host().router();
  router.Key(18, 18, KeyChange::kDown, true);  // Alt itself is a key like any other
  router.Key(vk::Enter, vk::Enter, KeyChange::kDown, true);
  router.Key(18, 18, KeyChange::kUp);
  router.Key(vk::Enter, vk::Enter, KeyChange::kRepeat);
  router.Key(vk::Enter, vk::Enter, KeyChange::kUp);
  sc.Run("wait 500");
  EXPECT_EQ(sc.game().gameState, stChooseTime);
  EXPECT_FALSE(sc.game().keyPressed[vk::Enter]);
  EXPECT_EQ(sc.host().TakeProgramActions(),
            std::vector<ProgramAction>{ProgramAction::kToggleFullscreen});
  // Without Alt, Enter is the panel's.
  router.Key(vk::Enter, vk::Enter, KeyChange::kDown);
  router.Key(vk::Enter, vk::Enter, KeyChange::kUp);
  sc.Run("wait 20");
  EXPECT_EQ(sc.game().gameState, stReady);
  EXPECT_EQ(sc.host().TakeProgramActions(), std::vector<ProgramAction>{});
}

}  // namespace
}  // namespace plontrik
