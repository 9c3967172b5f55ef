// The pause: the host's, never the rules'. Paused, no timer moves and no key reaches a slot;
// resumed, the game goes on as if the pause had not been, only later on the host's clock.
#include "session/pause.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/game_window.h"
#include "hosts/sdl/sdl_host.h"
#include "label_text/ttf_text.h"
#include "platform/built_in.h"
#include "platform/key_codes.h"
#include "player.h"
#include "scenario.h"
#include "sdl_dummy.h"
#include "session/input_router.h"
#include "session/settings.h"

namespace plontrik {
namespace {

using testing::kCpu;
using testing::kSpeed100;
using testing::Scenario;

// ---- Virtual time ---------------------------------------------------------------------------

// The ways time stands still: P's pause and the menu, each begun and ended by its key.
struct Standstill {
  const char* name;
  void (*toggle)(Scenario&);
};
const Standstill kStandstills[] = {
    {"the pause", [](Scenario& sc) { sc.host().TogglePause(); }},
    {"the menu", [](Scenario& sc) { sc.Run("tap Esc"); }},
};

// The state of the rules: the dump without the menu's own entry.
std::string RulesState(const Scenario& sc) {
  Json state = sc.State();
  std::erase_if(state.object, [](const auto& member) { return member.first == "menu"; });
  return state.Dump();
}

TEST(Pause, EveryTimerStandsStillAcrossAPauseOfAnyLength) {
  for (const Standstill& by : kStandstills) {
    SCOPED_TRACE(by.name);
    // The first throw lands past the worker, so the shift goes through flights and anger
    // sequences; the game is paused at many moments of them.
    Scenario sc;
    sc.StartShift(1, kCpu, kSpeed100);
    const frmGame& g = sc.game();
    const std::int64_t lengths[] = {1, 9, 10, 25, 999, 60'000, 86'400'000};
    bool saw_flight = false, saw_anger = false;
    for (int step = 0; step < 60; ++step) {
      sc.Run("wait 137");
      saw_flight = saw_flight || g.tmr_kast.Enabled();
      saw_anger = saw_anger || g.tmr_vred.Enabled();
      const std::string before = RulesState(sc);
      const std::uint64_t ticks = sc.host().scheduler().TickCount();
      const std::int64_t length = lengths[step % std::size(lengths)];
      const std::int64_t clock = sc.host().ClockNow();
      by.toggle(sc);
      ASSERT_TRUE(sc.host().Paused());
      sc.host().Advance(length);
      EXPECT_EQ(sc.host().scheduler().TickCount(), ticks) << "paused for " << length << " ms";
      EXPECT_EQ(RulesState(sc), before) << "paused for " << length << " ms";
      EXPECT_EQ(sc.host().ClockNow(), clock + length);
      by.toggle(sc);
    }
    // Every timer was running at some pause: the main tick and the clock always, the flight and
    // the anger sequence in turn.
    EXPECT_TRUE(saw_flight);
    EXPECT_TRUE(saw_anger);
  }
}

// One tick moment: when on the host's clock, and the whole state after it.
struct TracedTick {
  std::int64_t clock;
  std::string state;
};

struct Trace {
  std::vector<TracedTick> ticks;
  std::int64_t play_began = 0;  // host clock
  std::int64_t ended = -1;      // host clock when the closing panel came
  bool angered = false;         // whether an anger sequence ran
};

// A one-minute shift, played by a player who catches and sorts in some seconds and lets the
// parts fall in others (so anger sequences come too), one millisecond at a time; `pauses`
// maps a moment of game time to the length of a pause begun right after it.
Trace PlayTraced(const std::map<std::int64_t, std::int64_t>& pauses,
                 const Standstill& by = kStandstills[0]) {
  Scenario sc(7);
  Trace trace;
  sc.StartShift(1);
  trace.play_began = sc.host().ClockNow();
  frmGame& g = sc.game();
  while (g.gameState == stPlaying && sc.Now() < 200'000) {
    if (const auto p = pauses.find(sc.Now()); p != pauses.end()) {
      by.toggle(sc);
      sc.host().Advance(p->second);
      by.toggle(sc);
    }
    if ((sc.Now() / 4000) % 3 != 2) {
      testing::PlayWell(g);
    } else {
      testing::Steer(g, g.workerX, false);
    }
    const std::uint64_t ticks = sc.host().scheduler().TickCount();
    sc.host().Advance(1);
    trace.angered = trace.angered || g.tmr_vred.Enabled();
    if (sc.host().scheduler().TickCount() != ticks) {
      trace.ticks.push_back({sc.host().ClockNow(), sc.State().Dump()});
    }
  }
  if (g.gameState == stShiftOver) trace.ended = sc.host().ClockNow();
  return trace;
}

TEST(Pause, AOneMinuteShiftPausedMidwayEndsAfterSixtyOneSecondsOfPlay) {
  // Morv catches the first part and keeps it: no sorted part adds time and no anger takes
  // any, so the shift lasts its minute and the tick that shows 00:00.
  for (const std::int64_t pause : {0, 1, 45'000, 86'400'000}) {
    SCOPED_TRACE(::testing::Message() << "paused for " << pause << " ms");
    Scenario sc;
    sc.StartShift(1, kCpu, testing::kCaughtAt600);
    const std::int64_t play_began = sc.host().ClockNow();
    sc.Run("wait 30000");
    EXPECT_TRUE(sc.game().itemCaught);
    sc.host().TogglePause();
    sc.host().Advance(pause);
    sc.host().TogglePause();
    sc.Run("until gameState 5 60000");
    EXPECT_EQ(sc.game().angerCycles, 0);
    EXPECT_EQ(sc.host().ClockNow() - play_began - pause, 61'000);
  }
}

TEST(Pause, AResumedShiftTicksAsOneNeverPausedShiftedByThePauses) {
  for (const Standstill& by : kStandstills) {
    SCOPED_TRACE(by.name);
    const Trace straight = PlayTraced({});
    // Pauses of a millisecond, most of a minute and a day, at moments inside the main tick's
    // period, on a tick and just before the clock's.
    const std::map<std::int64_t, std::int64_t> pauses = {
        {7'003, 1}, {15'500, 45'000}, {29'999, 86'400'000}, {44'440, 10}};
    const Trace paused = PlayTraced(pauses, by);

    ASSERT_GT(straight.ended, 0) << "the shift never ended";
    EXPECT_TRUE(straight.angered) << "the player never let a part fall";
    const std::int64_t play = straight.ended - straight.play_began;

    ASSERT_EQ(paused.ticks.size(), straight.ticks.size());
    for (std::size_t i = 0; i < straight.ticks.size(); ++i) {
      const TracedTick& a = straight.ticks[i];
      const TracedTick& b = paused.ticks[i];
      std::int64_t shift = 0;
      for (const auto& [at, length] : pauses) {
        if (a.clock > at) shift += length;  // unpaused, the host's clock is the game's
      }
      ASSERT_EQ(b.clock, a.clock + shift) << "tick " << i;
      ASSERT_EQ(b.state, a.state) << "tick " << i;
    }
    std::int64_t total = 0;
    for (const auto& [at, length] : pauses) total += length;
    EXPECT_EQ(paused.ended - paused.play_began - total, play);
  }
}

// ---- The player's keys and focus, through the headless host's router ------------------------

// A keyboard key as the window hands it on: by its place (here its code) and its code.
void Key(Scenario& sc, std::int16_t code, KeyChange change) {
  sc.host().router().Key(static_cast<std::uint32_t>(code), code, change);
}

void Press(Scenario& sc, std::int16_t code) {
  Key(sc, code, KeyChange::kDown);
  Key(sc, code, KeyChange::kUp);
}

TEST(Pause, KeysPressedOrHeldAroundAPauseReachNoSlotAndLatchNothing) {
  Scenario sc;
  // Left held when the pause comes, let go while paused.
  Key(sc, vk::Left, KeyChange::kDown);
  Key(sc, kVkP, KeyChange::kDown);
  Key(sc, kVkP, KeyChange::kRepeat);  // a repeat does not toggle again
  Key(sc, kVkP, KeyChange::kUp);
  Key(sc, vk::Left, KeyChange::kUp);
  ASSERT_TRUE(sc.host().Paused());
  // Space pressed and let go while paused; J and Right pressed while paused, let go after.
  Press(sc, vk::Space);
  Key(sc, vk::J, KeyChange::kDown);
  Key(sc, vk::Right, KeyChange::kDown);
  Press(sc, kVkPause);  // the Pause key resumes
  Key(sc, vk::J, KeyChange::kRepeat);
  Key(sc, vk::J, KeyChange::kUp);
  Key(sc, vk::Right, KeyChange::kRepeat);
  // Down held through a whole pause and let go after it.
  Key(sc, vk::Down, KeyChange::kDown);
  Press(sc, kVkP);
  Press(sc, kVkP);
  Key(sc, vk::Down, KeyChange::kRepeat);
  Key(sc, vk::Down, KeyChange::kUp);
  // Resumed, N is the game's again.
  Press(sc, vk::N);

  EXPECT_FALSE(sc.host().Paused());
  for (int code = 0; code < kKeySlots; ++code) {
    EXPECT_FALSE(sc.game().keyHeld[code]) << "held: " << code;
    EXPECT_EQ(sc.game().keyPressed[code], code == vk::N) << "latched: " << code;
  }
}

TEST(Pause, LosingTheFocusLetsGoOfTheKeysAndPausesAShiftWhenTheSettingsAllow) {
  struct Case {
    bool playing, setting, paused;
  };
  for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                       Case{false, false, false}}) {
    SCOPED_TRACE(::testing::Message() << "playing " << c.playing << ", setting " << c.setting);
    Scenario sc;
    sc.host().router().SetPauseOnFocusLoss(c.setting);
    if (c.playing) sc.StartShift(1);
    const std::int16_t held = c.playing ? vk::Left : vk::Space;
    Key(sc, held, KeyChange::kDown);
    sc.Run("wait 200");
    ASSERT_TRUE(sc.game().keyHeld[held]);
    sc.host().router().FocusLost();
    EXPECT_EQ(sc.host().Paused(), c.paused);
    EXPECT_EQ(sc.host().router().PausedBy(), c.paused ? PauseCause::kFocusLoss : PauseCause::kNone);
    // Let go without a press, and its release when it comes is nobody's.
    Key(sc, held, KeyChange::kUp);
    sc.Run("wait 200");
    EXPECT_FALSE(sc.game().keyHeld[held]);
    EXPECT_FALSE(sc.game().keyPressed[held]);
    EXPECT_EQ(sc.game().gameState, c.playing ? stPlaying : stIntro);
  }
  // Already paused with P, losing the focus leaves it paused, and says P.
  Scenario sc;
  sc.StartShift(1);
  Press(sc, kVkP);
  sc.host().router().FocusLost();
  EXPECT_TRUE(sc.host().Paused());
  EXPECT_EQ(sc.host().router().PausedBy(), PauseCause::kKeyboard);
}

// ---- The window's keys and focus, in a real host on SDL's dummy drivers ----------------------

class PauseWindow : public testing::SdlDummyDrivers {
 protected:
  static void Key(Uint32 type, SDL_Keycode sym, SDL_Scancode place, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = place;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void Press(SDL_Keycode sym, SDL_Scancode place) {
    Key(SDL_KEYDOWN, sym, place);
    Key(SDL_KEYUP, sym, place);
  }
  static void Window(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.type = SDL_WINDOWEVENT;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // Runs the host over the events queued, then closes the window.
  static void RunQueued(SdlHost& host, WindowClient& client) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    host.Run(client);
  }
};

// A window that says whether losing the focus pauses it.
class FocusClient : public WindowClient {
 public:
  explicit FocusClient(bool pauses) : pauses_(pauses) {}
  void KeyDown(std::int16_t) override {}
  void KeyUp(std::int16_t) override {}
  void KeyRelease(std::int16_t) override {}
  void Layers(WindowLayers& into) const override { into = WindowLayers{}; }
  bool PausesOnFocusLoss() const override { return pauses_; }

 private:
  bool pauses_;
};

TEST_F(PauseWindow,
       LosingTheFocusPausesOnlyWhenTheGameAndTheSettingsSaySoAndComingBackDoesNotResume) {
  struct Case {
    bool client_pauses, setting, paused;
  };
  for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                       Case{false, false, false}}) {
    SCOPED_TRACE(::testing::Message()
                 << "game says " << c.client_pauses << ", setting " << c.setting);
    SdlHost host(PLONTRIK_BUILD_DIR);
    host.SetPauseOnFocusLoss(c.setting);
    ASSERT_TRUE(host.Open("focus", nullptr));
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    FocusClient client(c.client_pauses);
    RunQueued(host, client);
    EXPECT_EQ(host.Paused(), c.paused);
  }
  // Already paused with P, losing the focus leaves it paused.
  SdlHost host(PLONTRIK_BUILD_DIR);
  ASSERT_TRUE(host.Open("focus", nullptr));
  Press(SDLK_p, SDL_SCANCODE_P);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  FocusClient client(true);
  RunQueued(host, client);
  EXPECT_TRUE(host.Paused());
}

TEST(Pause, OnlyAShiftIsPausedByFocusLoss) {
  Scenario sc;
  GameWindow window(sc.game());
  for (const std::int16_t state : {stIntro, stChooseTime, stReady, stPlaying, stShiftOver}) {
    sc.game().gameState = state;
    EXPECT_EQ(window.PausesOnFocusLoss(), state == stPlaying) << "gameState " << state;
  }
}

TEST(Pause, TheSettingsKeyIsYesOrNo) {
  struct Case {
    const char* text;
    std::optional<bool> value;
    bool warned;
  };
  for (const Case c :
       {Case{"", std::nullopt, false}, Case{"pause_on_focus_loss = no\n", false, false},
        Case{"pause_on_focus_loss = yes\n", true, false},
        Case{"pause_on_focus_loss = false\n", false, false},
        Case{"pause_on_focus_loss = sometimes\n", std::nullopt, true}}) {
    std::vector<std::string> warnings;
    const Settings s = Settings::Parse(c.text, "settings.ini",
                                       [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(s.Bool("pause_on_focus_loss"), c.value) << c.text;
    EXPECT_EQ(!warnings.empty(), c.warned) << c.text;
  }
  EXPECT_NE(FindSetting("pause_on_focus_loss"), nullptr);
}

// ---- The paused frame -----------------------------------------------------------------------

// The smallest rectangle around the pixels added.
struct Box {
  int x0 = kWindowWidth, y0 = kWindowHeight, x1 = -1, y1 = -1;
  void Add(int x, int y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
};

Pixel At(const std::vector<Pixel>& frame, int x, int y) {
  return frame[static_cast<std::size_t>(y) * kWindowWidth + x];
}

// Where the pixels of exactly `colour` lie.
Box BoxOf(const std::vector<Pixel>& frame, Pixel colour) {
  Box box;
  for (int y = 0; y < kWindowHeight; ++y) {
    for (int x = 0; x < kWindowWidth; ++x) {
      if (At(frame, x, y) == colour) box.Add(x, y);
    }
  }
  return box;
}

TEST(Pause, TheFrameIsTheYardDimmedUnderACentredPanel) {
  Scenario sc;
  sc.StartShift(1);
  TtfText text;
  std::vector<Pixel> yard;
  ComposeWindow(sc.game().Layers(), text, yard);
  std::vector<Pixel> paused = yard;
  DrawPauseOverlay(paused, text);

  auto channel = [](Pixel p, int s) { return static_cast<int>((p >> s) & 0xFF); };
  auto at = [](const std::vector<Pixel>& f, int x, int y) {
    return f[static_cast<std::size_t>(y) * kWindowWidth + x];
  };
  // Outside the panel every pixel is its yard pixel, darker in every channel but never black.
  for (const auto& [x, y] : {std::pair{5, 5}, {600, 30}, {320, 60}, {20, 470}, {630, 300}}) {
    for (int s : {0, 8, 16}) {
      EXPECT_LE(channel(at(paused, x, y), s), channel(at(yard, x, y), s) / 2 + 8) << x << "," << y;
    }
    EXPECT_NE(at(paused, x, y), 0u);
  }
  // Where the title's red and the prompt's blue lie: both centred, the title above.
  Box red, blue;
  for (int y = 0; y < kWindowHeight; ++y) {
    for (int x = 0; x < kWindowWidth; ++x) {
      const Pixel p = at(paused, x, y);
      if (p == 0xCE221A) red.Add(x, y);
      if (p == 0x1C54BA) blue.Add(x, y);
    }
  }
  ASSERT_GE(red.x1, 0) << "no title";
  ASSERT_GE(blue.x1, 0) << "no prompt";
  EXPECT_NEAR(red.x0 + red.x1, kWindowWidth, 4);
  EXPECT_NEAR(blue.x0 + blue.x1, kWindowWidth, 4);
  EXPECT_LT(red.y1, blue.y0);
  EXPECT_NEAR(red.y0 + blue.y1, kWindowHeight, 16);
  // The prompt is wider than the title: "Tryk P for at fortsætte" whole.
  EXPECT_GT(blue.x1 - blue.x0, red.x1 - red.x0);
}

TEST(Pause, ThePanelCoversTheTitleItDimsAndNamesTheWayBackAsThePlayerPaused) {
  Scenario sc;
  TtfText text;
  std::vector<Pixel> title;
  ComposeWindow(sc.game().Layers(), text, title);
  // The big title's letters by their dark red edging, which nothing else inside the title
  // panel has (its circuit board carries red parts, the worker's sweater and the van beside it
  // are red).
  Box letters;
  for (int y = 140; y < 330; ++y) {
    for (int x = 110; x < 555; ++x) {
      const Pixel p = At(title, x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r < 90 && g < 30 && b < 30 && r > g + 25) letters.Add(x, y);
    }
  }
  ASSERT_GT(letters.x1 - letters.x0, 300) << "no title on the title panel";
  std::vector<Pixel> paused = title;
  DrawPauseOverlay(paused, text, PauseCause::kKeyboard);
  // The panel's green edge lies outside the letters on every side.
  const Box board = BoxOf(paused, 0x196633);
  EXPECT_LT(board.x0, letters.x0);
  EXPECT_GT(board.x1, letters.x1);
  EXPECT_LT(board.y0, letters.y0);
  EXPECT_GT(board.y1, letters.y1);

  // A lost focus says P, as the keyboard does; a controller's pause says Back, in more room.
  const auto with = [&](PauseCause by) {
    std::vector<Pixel> frame = title;
    DrawPauseOverlay(frame, text, by);
    return frame;
  };
  EXPECT_EQ(with(PauseCause::kFocusLoss), paused);
  const std::vector<Pixel> back = with(PauseCause::kController);
  const Box p = BoxOf(paused, 0x1C54BA), b = BoxOf(back, 0x1C54BA);
  EXPECT_GT(b.x1 - b.x0, p.x1 - p.x0);
  EXPECT_NEAR(b.x0 + b.x1, kWindowWidth, 4);
  EXPECT_EQ(b.y0, p.y0);
  // A touch screen's says to tap the picture: longer still, and inside the panel.
  const Box t = BoxOf(with(PauseCause::kTouch), 0x1C54BA);
  EXPECT_GT(t.x1 - t.x0, b.x1 - b.x0);
  EXPECT_GT(t.x0, board.x0);
  EXPECT_LT(t.x1, board.x1);
}

// The web page's end over the closing panel in either language: each line of the panel's words
// is covered whole or left whole, the heading's descenders too ("Congratulations" read as
// "Conaratulations" under an end's panel placed higher).
TEST(Pause, TheEndsPanelCutsNoLineOfTheClosingPanel) {
  Scenario sc;
  const int left = static_cast<int>(sc.game().imgAfslutbox.Left) / kTwipsPerPixel;
  const int top = static_cast<int>(sc.game().imgAfslutbox.Top) / kTwipsPerPixel;
  TtfText text;
  for (const auto& [file, language] :
       {std::pair{"afslutbox.png", Language::kDanish}, {"afslutbox_en.png", Language::kEnglish}}) {
    SCOPED_TRACE(file);
    const PictureRef panel = BuiltInPicture(file, "imgAfslutbox");
    ASSERT_TRUE(panel);
    std::vector<Pixel> frame(static_cast<std::size_t>(kWindowWidth) * kWindowHeight, 0);
    for (int y = 0; y < panel->height; ++y) {
      for (int x = 0; x < panel->width; ++x) {
        frame[static_cast<std::size_t>(top + y) * kWindowWidth + left + x] =
            panel->pixels[static_cast<std::size_t>(y) * panel->width + x];
      }
    }
    // The rows with ink inside the panel's pale text area, as lines.
    std::vector<std::pair<int, int>> lines;
    for (int y = top + 26; y < top + panel->height - 26; ++y) {
      bool ink = false;
      for (int x = left + 26; x < left + panel->width - 26 && !ink; ++x) {
        const Pixel p = At(frame, x, y);
        ink = std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) < 150;
      }
      if (!ink) continue;
      if (!lines.empty() && lines.back().second == y - 1) {
        lines.back().second = y;
      } else {
        lines.emplace_back(y, y);
      }
    }
    ASSERT_GE(lines.size(), 4u) << "the heading, the sum's line, WELL DONE, the question";
    for (const bool touch : {false, true}) {
      std::vector<Pixel> ended = frame;
      DrawEndedOverlay(ended, text, language, touch);
      // The panel's green edge, and its shadow six rows below it.
      const Box board = BoxOf(ended, 0x196633);
      const int from = board.y0, to = board.y1 + 6;
      for (const auto& [first, last] : lines) {
        EXPECT_TRUE(last < from || first > to || (first >= from && last <= to))
            << "rows " << first << "-" << last << " under a panel from " << from << " to " << to;
      }
      // The heading stays above it, whole.
      EXPECT_LT(lines.front().second, from);
    }
  }
}

}  // namespace
}  // namespace plontrik
