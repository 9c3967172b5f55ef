// Watching a recording: a jump anywhere shows what a straight replay shows there, dump for dump
// and pixel for pixel, with the recording's checks holding; speed and pause on virtual time; the
// player's keys steer the viewer and never the recorded game.
#include "session/viewer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_window.h"
#include "label_text/ttf_text.h"
#include "platform/key_codes.h"
#include "platform/window_layers.h"
#include "session/menu.h"
#include "session/recording.h"
#include "temp_tree.h"
#include "tools/plontrik-sim/sim.h"

namespace plontrik {
namespace {

// A restless player's session recorded as the window records one: the start panels, a
// one-minute shift of walking and letting go, its closing panel, J and a little of the next.
std::string RecordSession(const std::filesystem::path& file) {
  std::ostringstream out, err;
  Sim sim(5, PLONTRIK_BUILD_DIR, out, err);
  GameWindow window(sim.game());
  std::string error;
  const RecordingFile opened = OpenRecordingFile(file, false, std::nullopt, error);
  EXPECT_GE(opened.fd, 0) << error;
  EXPECT_EQ(StartRecordingFile(opened), "");
  Recorder recorder(
      opened.fd, "viewer test", sim.host().scheduler(), sim.host().random(), window,
      [&sim](bool whole) { return CheckLines(sim.State(), whole); },
      [](const std::string& why) { ADD_FAILURE() << why; });
  const auto tap = [&](std::int16_t key, std::int64_t wait) {
    recorder.KeyDown(key);
    recorder.KeyUp(key);
    sim.host().Advance(wait);
  };
  // Space, Down, Enter and Space, each pressed and released at once and followed by a short wait,
  // take the session through its start panels before the shift.
  tap(vk::Space, 30);
  tap(vk::Down, 20);
  tap(vk::Enter, 15);
  tap(vk::Space, 10);
  // A 32-bit xorshift with shifts 13, 17 and 5 from a fixed seed, so every run records the very
  // same session and the tests' fixed times land on the same moments.
  std::uint32_t x = 2024;
  const std::int16_t keys[] = {vk::Left, vk::Right, vk::Space};
  bool again = false;
  while (sim.host().Now() < 75'000) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const std::int16_t key = keys[x % 3];
    // Bit 3 of the draw decides between pressing and releasing, so keys are held for uneven
    // stretches and released while already up.
    if (x & 8) {
      recorder.KeyDown(key);
    } else {
      recorder.KeyUp(key);
    }
    // (x >> 4) % 300 lies in 0 to 299, so each event is followed by a wait of 1 to 300 ms.
    sim.host().Advance(1 + (x >> 4) % 300);
    // Only the first closing panel is acted on: 700 ms later J, Enter and Space start the next
    // game, and the loop's random keys then go on into it until 75 s.
    if (!again && sim.game().gameState == stShiftOver) {
      again = true;
      sim.host().Advance(700);
      tap(vk::J, 20);
      tap(vk::Enter, 20);
      tap(vk::Space, 10);
    }
  }
  EXPECT_TRUE(again) << "the shift never ended";
  // Finish comes before the file is read, so the text returned is the complete recording.
  recorder.Finish();
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The recording and its text, made once for every test here.
struct Recorded {
  // tree is the first member, so the folder exists before the body records into it; text and
  // recording are filled in the body.
  Recorded() : tree("viewer-recording") {
    text = RecordSession(tree.root() / "session.plontrik");
    std::ostringstream out, err;
    Sim shape(1, PLONTRIK_BUILD_DIR, out, err);
    std::string error;
    auto read = ReadRecording(tree.root() / "session.plontrik", shape.State(), error);
    EXPECT_TRUE(read) << error;
    // On a failed read recording stays empty, which the jump test then asserts against.
    if (read) recording = std::move(*read);
  }
  testing::TempTree tree;
  std::string text;
  Recording recording;
};

// A function-local static, built on the first call and shared by every test, so the session is
// recorded only once.
const Recorded& TheRecording() {
  static const Recorded recorded;
  return recorded;
}

// A straight replay in plontrik-sim from the start up to `t`: every line as it comes, the wait
// that would pass `t` cut there.
struct Straight {
  // out and err are declared before sim, so they are already constructed when sim receives them.
  explicit Straight(std::int64_t t) : sim(9, PLONTRIK_BUILD_DIR, out, err) {
    std::istringstream in(TheRecording().text);
    std::int64_t at = 0;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      if (line.rfind("wait ", 0) == 0) {
        const std::int64_t ms = std::stoll(line.substr(5));
        // The wait that would pass t is shortened to reach t exactly: at 31'000 with "wait 500"
        // and t = 31'337, it runs "wait 337" and stops. A wait ending exactly at t runs whole, so
        // the lines at t are run too; a t past the end runs every line.
        if (at + ms > t) {
          sim.RunLine("wait " + std::to_string(t - at), number);
          return;
        }
        at += ms;
      }
      const auto code = sim.RunLine(line, number);
      EXPECT_FALSE(code) << "line " << number << ": " << err.str();
    }
  }
  std::string Dump() const {
    Json state = sim.State();
    // The "menu" member is left out of the dump before it is compared with the viewer's state.
    std::erase_if(state.object, [](const auto& member) { return member.first == "menu"; });
    return state.Dump();
  }
  std::ostringstream out, err;
  Sim sim;
};

Viewer::Setup Watching(std::vector<std::string>* apart) {
  Viewer::Setup setup;
  setup.app_path = PLONTRIK_BUILD_DIR;
  // Every message the viewer reports through apart lands in the vector, which each test expects to
  // stay empty; the vector must outlive the viewer.
  setup.apart = [apart](const std::string& why) { apart->push_back(why); };
  return setup;
}

std::vector<Pixel> Frame(const WindowClient& client, TextRasterizer& text) {
  WindowLayers layers;
  client.Layers(layers);
  std::vector<Pixel> frame;
  ComposeWindow(layers, text, frame);
  return frame;
}

TEST(Viewer, AJumpShowsWhatAStraightReplayShowsThereAndTheChecksHold) {
  const Recorded& recorded = TheRecording();
  ASSERT_FALSE(recorded.recording.empty());
  std::vector<std::string> apart;
  Viewer viewer(recorded.recording, Watching(&apart));
  const std::int64_t length = viewer.Length();
  // The session was recorded up to 75 s of virtual time, so anything much shorter means the
  // recording was cut.
  ASSERT_GT(length, 70'000);
  TtfText text;
  const struct {
    const char* what;
    std::int64_t to;
    std::int64_t lands;
  } jumps[] = {
      {"forward into the shift", 31'337, 31'337},
      {"back, into the start panels' moments", 40, 40},
      {"forward past the shift's end", 66'001, 66'001},
      {"back by a millisecond", 66'000, 66'000},
      {"past the end", length + 9'000, length},
      {"back from the end", 12'345, 12'345},
      {"at the start", -500, 0},
  };
  for (const auto& jump : jumps) {
    SCOPED_TRACE(jump.what);
    viewer.JumpTo(jump.to);
    EXPECT_EQ(viewer.At(), jump.lands);
    Straight straight(jump.lands);
    EXPECT_EQ(viewer.State().Dump(), straight.Dump());
    EXPECT_TRUE(Frame(viewer, text) == Frame(GameWindow(straight.sim.game()), text));
  }
  // Every check line came past at least once (the end's whole set among them), and held.
  EXPECT_TRUE(apart.empty()) << apart.front();
}

TEST(Viewer, SpeedAndPauseMoveTheRecordingsTimeOnTheWindowsTime) {
  std::vector<std::string> apart;
  Viewer viewer(TheRecording().recording, Watching(&apart));
  const struct {
    const char* what;
    std::vector<std::int16_t> keys;
    std::int64_t pass;
    std::int64_t moves;
  } steps[] = {
      {"1x", {}, 1000, 1000},
      {"4x", {vk::Up, vk::Up}, 500, 2000},
      {"8x at most", {vk::Up, vk::Up, vk::Up}, 100, 800},
      {"1/4x at least", {vk::Down, vk::Down, vk::Down, vk::Down, vk::Down, vk::Down}, 3, 0},
      {"the quarters owed come", {}, 1, 1},
      {"paused by Space", {vk::Space}, 5000, 0},
      {"on again by P", {kVkP}, 400, 100},
      {"1/2x", {vk::Up}, 10, 5},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    for (const std::int16_t key : step.keys) EXPECT_EQ(viewer.Press(key), ViewerAsk::kTaken);
    const std::int64_t before = viewer.At();
    viewer.Pass(step.pass);
    EXPECT_EQ(viewer.At() - before, step.moves);
    // The recorded game's clock "t" must follow the viewer's position exactly, including through
    // fractional speeds.
    EXPECT_EQ(viewer.State().Find("t")->number, static_cast<double>(viewer.At()));
  }
  EXPECT_EQ(viewer.Press(kVkHome), ViewerAsk::kTaken);
  EXPECT_EQ(viewer.At(), 0);
  // The end stands still, paused; going on from it starts again.
  viewer.JumpTo(viewer.Length() - 10);
  viewer.SetPaused(false);
  viewer.Pass(1000);
  EXPECT_EQ(viewer.At(), viewer.Length());
  EXPECT_TRUE(viewer.Paused());
  viewer.Press(vk::Space);
  EXPECT_EQ(viewer.At(), 0);
  EXPECT_FALSE(viewer.Paused());
  EXPECT_TRUE(apart.empty()) << apart.front();
}

TEST(Viewer, ThePlayersKeysSteerTheViewerAndNeverReachTheGame) {
  std::vector<std::string> apart;
  Viewer viewer(TheRecording().recording, Watching(&apart));
  viewer.JumpTo(30'000);
  // Paused, so that only the keys below could move the state.
  viewer.SetPaused(true);
  const std::string before = viewer.State().Dump();
  for (const std::int16_t key : {vk::J, vk::N, vk::Enter, static_cast<std::int16_t>('A')}) {
    EXPECT_EQ(viewer.Press(key), ViewerAsk::kNothing);
    viewer.KeyDown(key);
    viewer.KeyUp(key);
    viewer.KeyRelease(key);
  }
  EXPECT_EQ(viewer.State().Dump(), before);
  // Right and Left jump five seconds, through the window's own key handler too.
  viewer.KeyDown(vk::Right);
  EXPECT_EQ(viewer.At(), 35'000);
  viewer.KeyDown(vk::Left);
  viewer.KeyDown(vk::Left);
  EXPECT_EQ(viewer.At(), 25'000);
  EXPECT_EQ(viewer.Press(kVkEscape), ViewerAsk::kMenu);
}

TEST(Viewer, TheBarShowsForTwoSecondsAfterTheLastKey) {
  std::vector<std::string> apart;
  Viewer viewer(TheRecording().recording, Watching(&apart));
  EXPECT_TRUE(viewer.Bar().shown);
  // The bar shows from the start: after 1999 ms it is still shown and the next millisecond hides
  // it.
  viewer.Pass(1999);
  EXPECT_TRUE(viewer.Bar().shown);
  viewer.Pass(1);
  EXPECT_FALSE(viewer.Bar().shown);
  viewer.Press(vk::Up);
  const ViewerBar bar = viewer.Bar();
  EXPECT_TRUE(bar.shown);
  // Speed is an exponent of two, so Up from 1x reports 1, meaning 2x; at_ms is 2000 because the
  // first 2000 ms passed at 1x.
  EXPECT_EQ(bar.speed, 1);
  EXPECT_EQ(bar.at_ms, 2000);
  EXPECT_EQ(bar.length_ms, viewer.Length());
  EXPECT_EQ(viewer.BarLeftMs(), Viewer::kBarMs);
  viewer.Pass(Viewer::kBarMs);
  EXPECT_FALSE(viewer.Bar().shown);
}

TEST(Viewer, TheBarsTextsSayTheTimeAndSpeedAndFitAt1x) {
  EXPECT_EQ(BarTimeText(0, 0), "0:00 / 0:00");
  // Seconds are floored, so 65'999 ms shows as 1:05; 5'999'000 ms below is 99:59, the widest text
  // checked.
  EXPECT_EQ(BarTimeText(65'999, 302'000), "1:05 / 5:02");
  EXPECT_EQ(BarSpeedText(-2, Language::kEnglish), "Speed 1/4x");
  EXPECT_EQ(BarSpeedText(3, Language::kDanish), "Fart 8x");
  TtfText text;
  // An hour's recording and more fits too: a shift is at most a few minutes.
  EXPECT_LE(text.Render(BarTimeText(5'999'000, 5'999'000), kBarTextSize)->width, kBarTimeWidth);
  for (const Language language : {Language::kDanish, Language::kEnglish}) {
    // Every speed from slowest to fastest, in both languages, must fit the bar's speed field.
    for (int speed = Viewer::kSlowest; speed <= Viewer::kFastest; ++speed) {
      const std::string said = BarSpeedText(speed, language);
      EXPECT_LE(text.Render(said, kBarTextSize)->width, kBarSpeedWidth) << said;
    }
  }
}

TEST(Viewer, TheMenuWhileWatchingOffersTheStartAgainAndAnEnd) {
  const struct {
    bool watching;
    int downs;
    MenuAsk ask;
  } rows[] = {
      {true, 1, MenuAsk::kWatchFromStart},
      {true, 2, MenuAsk::kStopWatching},
      {false, 1, MenuAsk::kSettingsUsed},  // the language, as without a recording
  };
  for (const auto& row : rows) {
    Menu menu;
    menu.ShowWatchingRows(row.watching);
    menu.Opened();
    for (int i = 0; i < row.downs; ++i) menu.Press(vk::Down);
    EXPECT_EQ(menu.Press(vk::Enter), row.ask) << row.watching << " " << row.downs;
  }
}

}  // namespace
}  // namespace plontrik
