// The web page's keys and controllers as the browser hands them over, through the input router
// the page uses, over a client that writes down what reached the game.
#include "platform/web/browser_input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/key_codes.h"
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

}  // namespace
}  // namespace plontrik
