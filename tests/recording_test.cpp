// Recordings: a session written down as it is played, run again by plontrik-sim and replayed
// through a host's scheduler, with every check holding.
#include "session/recording.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/game_window.h"
#include "hosts/sdl/sdl_host.h"
#include "platform/key_codes.h"
#include "program.h"
#include "session/limits.h"
#include "session/replay.h"
#include "temp_tree.h"
#include "tools/plontrik-sim/sim.h"

namespace plontrik {
namespace {

using testing::TempTree;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A game on the headless host with a recorder between it and the keys, as the window has.
struct RecordedGame {
  RecordedGame(std::uint64_t seed, const std::filesystem::path& file,
               Language language = Language::kDanish)
      : sim(seed, PLONTRIK_BUILD_DIR, out, err, language), window(sim.game()) {
    std::string error;
    const RecordingFile opened = OpenRecordingFile(file, false, std::nullopt, error);
    EXPECT_GE(opened.fd, 0) << error;
    EXPECT_EQ(StartRecordingFile(opened), "");
    recorder = std::make_unique<Recorder>(
        opened.fd, "plontrik test recording", sim.host().scheduler(), sim.host().random(), window,
        [this](bool whole) { return CheckLines(sim.State(), whole); },
        [](const std::string& why) { ADD_FAILURE() << "recording: " << why; }, language);
  }
  void Tap(std::int16_t key) {
    recorder->KeyDown(key);
    recorder->KeyUp(key);
  }
  void Wait(std::int64_t ms) { sim.host().Advance(ms); }

  std::ostringstream out, err;
  Sim sim;
  GameWindow window;
  std::unique_ptr<Recorder> recorder;
};

// Plays as a restless player would: from the title into a one-minute shift, random walking
// and letting go (so parts are caught, sorted and missed), a pause with the keys let go for
// the player, the end of the shift, J, and a while of the second shift.
void PlaySession(RecordedGame& g, std::int64_t play_ms) {
  g.Tap(vk::Space);
  g.Wait(30);
  g.Tap(vk::Down);
  g.Wait(20);
  g.Tap(vk::Enter);
  g.Wait(15);
  g.Tap(vk::Space);
  std::uint32_t x = 12345;
  const auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  const std::int16_t keys[] = {vk::Left, vk::Right, vk::Space, vk::Left, vk::Right};
  const std::int64_t end = g.sim.host().Now() + play_ms;
  bool paused_once = false;
  while (g.sim.host().Now() < end && !g.sim.host().Ended()) {
    const std::int16_t key = keys[next() % 5];
    if (next() % 2) {
      g.recorder->KeyDown(key);
    } else if (next() % 8 == 0) {
      g.recorder->KeyRelease(key);
    } else {
      g.recorder->KeyUp(key);
    }
    g.Wait(1 + next() % 400);
    if (!paused_once && g.sim.host().Now() > 20'000) {
      // The pause is the host's: it lets go of the keys and time stands; no line says so.
      paused_once = true;
      g.recorder->KeyRelease(vk::Left);
      g.recorder->KeyRelease(vk::Right);
      g.sim.host().TogglePause();
      g.Wait(5000);
      g.sim.host().TogglePause();
    }
    if (g.sim.game().gameState == stShiftOver) {
      g.Wait(500);
      g.Tap(vk::J);
      g.Wait(20);
      g.Tap(vk::Enter);
      g.Wait(20);
      g.Tap(vk::Space);
    }
  }
}

// The recording's checks tick every second of game time, so a host must not sleep through a
// panel while it records, though the game itself waits for its key there.
TEST(Recording, KeepsTheHostAwakeWhileItsChecksRun) {
  const TempTree tree("plontrik-recording-awake");
  RecordedGame g(1, tree.root() / "awake.script");
  g.Wait(10);
  ASSERT_TRUE(g.window.WaitsForKey());
  EXPECT_FALSE(g.recorder->WaitsForKey());
  g.recorder->Finish();
  EXPECT_TRUE(g.recorder->WaitsForKey());
}

int RunSim(const std::string& script, std::uint64_t seed, std::string* err = nullptr) {
  std::ostringstream out, e;
  Sim sim(seed, PLONTRIK_BUILD_DIR, out, e);
  std::istringstream in(script);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    if (auto code = sim.RunLine(line, ++number)) {
      if (err) *err = e.str();
      return *code;
    }
  }
  return Sim::kDone;
}

TEST(Recording, ASessionRunsAgainInTheSimWithEveryCheckHolding) {
  TempTree tree("recording-session");
  const auto file = tree.root() / "session.plontrik";
  {
    RecordedGame g(7, file);
    PlaySession(g, 130'000);
    // The session went through a whole shift into a second one.
    EXPECT_EQ(g.sim.game().gameState, stPlaying);
    g.recorder->Finish();
  }
  const std::string text = ReadAll(file);
  const auto lines = SplitLines(text);
  ASSERT_GT(lines.size(), 100u);
  EXPECT_EQ(lines[0], "# plontrik test recording");
  int expects = 0, randoms = 0, releases = 0;
  for (const auto& l : lines) {
    expects += l.starts_with("expect ");
    randoms += l.starts_with("random ");
    releases += l.starts_with("release ");
  }
  // Four checks a second over more than 130 s of game time, and the end's nine.
  EXPECT_GE(expects, 4 * 130 + 9);
  EXPECT_GT(randoms, 20);
  EXPECT_GT(releases, 2);
  EXPECT_EQ(lines.back().substr(0, 22), "expect lblTid.Caption ");
  // Another seed: every value the game drew comes from the recording.
  std::string err;
  EXPECT_EQ(RunSim(text, 99, &err), Sim::kDone) << err;

  // Values drawn differently show at the first check after them.
  std::string changed;
  for (const auto& l : lines) changed += (l.starts_with("random ") ? "random 0" : l) + "\n";
  EXPECT_EQ(RunSim(changed, 99, &err), Sim::kFailed);
  EXPECT_NE(err.find(": expect "), std::string::npos) << err;
  EXPECT_NE(err.find(", want "), std::string::npos) << err;
}

// The player's keys through the router, as the window hands them on, with the recorder as the
// router's client: a recording holds what the game was given.
TEST(Recording, ASessionInEitherLanguageReplaysInItWithItsAnswerKey) {
  const struct {
    Language language;
    std::int16_t yes;  // the key the player answers the closing panel with
    const char* second_line;
  } cases[] = {
      {Language::kDanish, vk::J, "wait 1"},
      {Language::kEnglish, 'Y', "language en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(LanguageCode(c.language));
    TempTree tree("recording-language");
    const auto file = tree.root() / "session.plontrik";
    {
      RecordedGame g(5, file, c.language);
      g.sim.host().SetClient(g.recorder.get());
      const auto tap = [&g](std::int16_t key) {
        g.sim.host().router().Key(1, key, KeyChange::kDown);
        g.Wait(5);
        g.sim.host().router().Key(1, key, KeyChange::kUp);
        g.Wait(25);
      };
      g.Wait(1);
      for (const std::int16_t key : {vk::Space, vk::Down, vk::Enter, vk::Space}) tap(key);
      ASSERT_EQ(g.sim.game().gameState, stPlaying);
      g.Wait(70'000);
      ASSERT_EQ(g.sim.game().gameState, stShiftOver);
      g.Wait(500);
      tap(c.yes);
      // Playing again leads back to the title.
      EXPECT_EQ(g.sim.game().gameState, stIntro);
      g.recorder->Finish();
    }
    const std::string text = ReadAll(file);
    const auto lines = SplitLines(text);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[1], c.second_line);
    // The game's J, whichever key the player pressed.
    EXPECT_NE(text.find("\ndown 74\n"), std::string::npos);
    EXPECT_EQ(text.find("\ndown 89\n"), std::string::npos);

    std::ostringstream out, err;
    Sim sim(99, PLONTRIK_BUILD_DIR, out, err);
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ASSERT_EQ(sim.RunLine(line, ++number), std::nullopt) << err.str();
    }
    EXPECT_EQ(sim.host().language(), c.language);
    EXPECT_EQ(sim.game().gameState, stIntro);

    std::string error;
    const auto recording = ReadRecording(file, sim.State(), error);
    ASSERT_TRUE(recording) << error;
    const auto recorded = RecordingLanguage(*recording);
    EXPECT_EQ(recorded.value_or(Language::kDanish), c.language);
    EXPECT_EQ(recorded.has_value(), c.language != Language::kDanish);
  }
}

// The menu used in the middle of a shift, with keys held across it and pressed in it: the
// recording holds none of its keys and no time of it, and runs again to the same end.
TEST(Recording, ASessionWithTheMenuUsedReplaysExactly) {
  TempTree tree("recording-menu");
  const auto file = tree.root() / "session.plontrik";
  std::string end;
  {
    RecordedGame g(3, file);
    g.sim.host().SetClient(g.recorder.get());
    InputRouter& router = g.sim.host().router();
    const auto key = [&](std::int16_t code, KeyChange change, std::int64_t then) {
      router.Key(static_cast<std::uint32_t>(code), code, change);
      g.Wait(then);
    };
    const auto tap = [&](std::int16_t code) {
      key(code, KeyChange::kDown, 5);
      key(code, KeyChange::kUp, 25);
    };
    g.Wait(1);
    for (const std::int16_t code : {vk::Space, vk::Down, vk::Enter, vk::Space}) tap(code);
    ASSERT_EQ(g.sim.game().gameState, stPlaying);
    for (int round = 0; round < 6; ++round) {
      key(round % 2 ? vk::Left : vk::Right, KeyChange::kDown, 700 + 130 * round);
      key(vk::Space, KeyChange::kDown, 40);
      // Into the menu with the walk held: it goes down to the sound's row and back, waits, and
      // closes; the walk key comes up inside it.
      tap(kVkEscape);
      EXPECT_TRUE(router.MenuOpen());
      for (const std::int16_t code : {vk::Down, vk::Down, vk::Up, vk::Up}) tap(code);
      key(round % 2 ? vk::Left : vk::Right, KeyChange::kUp, 3000);
      key(vk::Space, KeyChange::kUp, 10);
      tap(kVkEscape);
      EXPECT_FALSE(router.MenuOpen());
    }
    g.Wait(70'000);
    ASSERT_EQ(g.sim.game().gameState, stShiftOver);
    g.recorder->Finish();
    end = g.sim.State().Dump();
  }
  const std::string text = ReadAll(file);
  for (const std::string& line : SplitLines(text)) {
    EXPECT_FALSE(line == "down 27" || line == "up 27" || line == "release 27") << "Esc reached it";
  }
  std::ostringstream out, err;
  Sim sim(99, PLONTRIK_BUILD_DIR, out, err);
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ASSERT_EQ(sim.RunLine(line, ++number), std::nullopt) << err.str();
  }
  EXPECT_EQ(sim.State().Dump(), end);
}

TEST(Recording, ACutRecordingRunsUpToItsLastLine) {
  TempTree tree("recording-cut");
  const auto file = tree.root() / "cut.plontrik";
  {
    RecordedGame g(3, file);
    PlaySession(g, 6'000);
    // No Finish: the program was killed.
  }
  const auto lines = SplitLines(ReadAll(file));
  ASSERT_GT(lines.size(), 30u);
  std::string prefix;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    prefix += lines[n] + "\n";
    std::string err;
    ASSERT_EQ(RunSim(prefix, 5, &err), Sim::kDone) << "cut after line " << n + 1 << ": " << err;
  }
}

TEST(Recording, AReplayThroughTheSchedulerRecordsTheSameLines) {
  TempTree tree("recording-replay");
  const auto a = tree.root() / "a.plontrik";
  const auto b = tree.root() / "b.plontrik";
  {
    RecordedGame g(11, a);
    PlaySession(g, 70'000);
    g.recorder->Finish();
  }
  RecordedGame g(42, b);
  std::string error;
  auto recording = ReadRecording(a, g.sim.State(), error);
  ASSERT_TRUE(recording) << error;
  std::vector<std::string> apart;
  bool ended = false;
  Replayer replay(
      std::move(*recording), g.sim.host().scheduler(), g.sim.host().random(), *g.recorder,
      [&g] { return g.sim.State(); }, [&apart](const std::string& s) { apart.push_back(s); },
      [&] {
        ended = true;
        g.recorder->Finish();
      });
  replay.Start();
  // The player's keys count for nothing while it plays, nor their release after it.
  replay.KeyDown(vk::Up);
  for (int i = 0; i < 200 && !ended; ++i) g.Wait(1000);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(apart.empty()) << apart.front();
  auto la = SplitLines(ReadAll(a));
  auto lb = SplitLines(ReadAll(b));
  ASSERT_FALSE(la.empty());
  ASSERT_FALSE(lb.empty());
  la.erase(la.begin());
  lb.erase(lb.begin());
  EXPECT_EQ(la, lb);
  EXPECT_FALSE(g.sim.game().keyHeld[vk::Up]);
  replay.KeyUp(vk::Up);
  EXPECT_FALSE(g.sim.game().keyPressed[vk::Up]);
  // Live from here: the player's keys reach the game.
  replay.KeyDown(vk::Up);
  EXPECT_TRUE(g.sim.game().keyHeld[vk::Up]);
}

TEST(Recording, AReplayThatGoesApartSaysWhereFirst) {
  const std::string script =
      "tap Space\nwait 10\nexpect gameState 1\nwait 10\nexpect gameState 7\nexpect score 9\n";
  TempTree tree("recording-apart");
  std::ofstream(tree.root() / "r") << script;
  std::ostringstream out, err;
  Sim sim(1, PLONTRIK_BUILD_DIR, out, err);
  std::string error;
  auto recording = ReadRecording(tree.root() / "r", sim.State(), error);
  ASSERT_TRUE(recording) << error;
  GameWindow window(sim.game());
  std::vector<std::string> apart;
  Replayer replay(
      std::move(*recording), sim.host().scheduler(), sim.host().random(), window,
      [&sim] { return sim.State(); }, [&apart](const std::string& s) { apart.push_back(s); }, {});
  replay.Start();
  sim.host().Advance(100);
  EXPECT_FALSE(replay.Replaying());
  ASSERT_EQ(apart.size(), 1u);
  EXPECT_EQ(apart[0], "line 5: expect gameState: got 1, want 7");
}

TEST(Recording, FloatsReadBackBitForBit) {
  // Every value the generator gives is k / 2^24; queued values can be any float below 1.
  std::vector<float> values;
  for (std::uint32_t k = 0; k < (1u << 24); k += 977) values.push_back(k / 16777216.0f);
  std::uint32_t x = 2463534242u;
  for (int i = 0; i < 200'000; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Any bit pattern below 1.0f (0x3f800000): tiny, subnormal and just-below-1 values too.
    const std::uint32_t bits = x % 0x3f800000u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    values.push_back(f);
  }
  values.push_back(std::nextafter(1.0f, 0.0f));
  for (float f : values) {
    std::string error;
    const auto line = ParseScriptLine("random " + FloatText(f), 2, error);
    ASSERT_TRUE(line) << FloatText(f) << ": " << error;
    std::uint32_t want, got;
    std::memcpy(&want, &f, sizeof f);
    std::memcpy(&got, &line->random, sizeof got);
    ASSERT_EQ(got, want) << FloatText(f);
  }
}

TEST(Recording, ReadingRefusesWhatARecordingCannotHold) {
  TempTree tree("recording-read");
  std::ostringstream out, err;
  Sim sim(1, PLONTRIK_BUILD_DIR, out, err);
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"# fine\n\nwait 5\nwiat 5\n", "line 4: unknown command 'wiat'"},
      {"down Left\nrelease\n", "line 2: release takes one key"},
      {"expect gameState\n", "line 1: expect takes a path and a value"},
      {"expect no.such 1\n", "line 1: no such path in the state: 'no.such'"},
      {"wait 1\nuntil gameState 1 10\n", "line 2: until has no place in a recording"},
      {"dump\n", "line 1: dump has no place"},
      {"random 1.5\n", "line 1: random takes"},
  };
  for (const auto& c : cases) {
    std::ofstream(tree.root() / "r", std::ios::trunc) << c.text;
    std::string error;
    EXPECT_FALSE(ReadRecording(tree.root() / "r", sim.State(), error)) << c.text;
    EXPECT_TRUE(error.starts_with(c.error)) << c.text << " gave " << error;
  }
  // What no recording can be: none is read, and none waits for a writer or reads on for ever.
  const auto fifo = tree.root() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  const auto huge = tree.root() / "huge";
  std::ofstream(huge) << "wait 1\n";
  std::filesystem::resize_file(huge, kMaxRecordingBytes + 1);
  const auto largest = tree.root() / "largest";
  std::ofstream(largest) << "wait 1\n";
  std::filesystem::resize_file(largest, kMaxRecordingBytes);
  const auto long_line = tree.root() / "long-line";
  std::ofstream(long_line) << "wait 1\n#" << std::string(kMaxScriptLineBytes, ' ') << "\n";
  const struct {
    std::filesystem::path file;
    std::string error;
  } files[] = {
      {tree.root() / "none", "No such file or directory"},
      {"/dev/zero", "a device, not a file"},
      {fifo, "a FIFO, not a file"},
      {tree.root(), "a folder, not a file"},
      {huge, "too large for a recording (more than 2196 MiB, a day at the densest)"},
      // As large as may be, it is read, and refused at its first line past the first.
      {largest, "line 2: longer than 65536 bytes, which no script line is"},
      {long_line, "line 2: longer than 65536 bytes, which no script line is"},
  };
  for (const auto& f : files) {
    std::string error;
    EXPECT_FALSE(ReadRecording(f.file, sim.State(), error)) << f.file;
    EXPECT_EQ(error, f.error) << f.file;
  }
}

TEST(Recording, TheProgramSaysWhatIsWrongBeforeAnyWindow) {
  TempTree tree("recording-options");
  const std::string game = PLONTRIK_GAME;
  const std::string root = tree.root().string();
  std::ofstream(tree.root() / "exists") << "keep\n";
  std::ofstream(tree.root() / "bad") << "tap Space\nwait ten\n";
  const std::string recording = "tap Space\nwait 10\n";
  std::ofstream(tree.root() / "rec") << recording;
  std::filesystem::create_directory(tree.root() / "sub");
  std::filesystem::create_hard_link(tree.root() / "rec", tree.root() / "sub/hard");
  std::filesystem::create_symlink(tree.root() / "rec", tree.root() / "sub/soft");
  ASSERT_EQ(::mkfifo((tree.root() / "fifo").c_str(), 0600), 0) << std::strerror(errno);
  const std::string over = "' --force --replay '" + root + "/rec'";
  // No display: each of these must stop before a window is asked for.
  const struct {
    std::string args;
    const char* error;
  } cases[] = {
      {"--replay /dev/zero", "plontrik: /dev/zero: a device, not a file"},
      {"--replay '" + root + "/fifo'", "/fifo: a FIFO, not a file"},
      // The recording being replayed, under any name, is not written over.
      {"--record '" + root + "/rec" + over, "rec': it is the recording being replayed"},
      {"--record '" + root + "/sub/../rec" + over, "it is the recording being replayed"},
      {"--record '" + root + "/sub/hard" + over, "it is the recording being replayed"},
      {"--record '" + root + "/sub/soft" + over, "it is the recording being replayed"},
      {"--record '" + root + "/exists'", "exists': it exists (--force writes over it)"},
      {"--record '" + root + "/no/such/folder/x'", "No such file or directory"},
      {"--record", "--record needs a file name"},
      {"--replay '" + root + "/bad'", "/bad: line 2: wait takes a number of milliseconds"},
      {"--replay '" + root + "/none'", "/none: No such file or directory"},
      {"--force", "--force goes with --record"},
      {"--replay '" + root + "/bad' --replay x", "--replay given twice"},
  };
  for (const auto& c : cases) {
    const auto r = testing::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none " +
                                           std::string("timeout 20 '") + game + "' " + c.args,
                                       tree.root() / "err");
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args << " said " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(ReadAll(tree.root() / "exists"), "keep\n");
  EXPECT_EQ(ReadAll(tree.root() / "rec"), recording);
  // A bad recording to replay leaves no new recording behind.
  const auto r =
      testing::RunCommand("'" + game + "' --replay '" + root + "/bad' --record '" + root + "/new'",
                          tree.root() / "err");
  EXPECT_EQ(r.code, 2);
  EXPECT_FALSE(std::filesystem::exists(tree.root() / "new"));
}

TEST(Recording, AFileIsOnlyEmptiedOnceTheSessionStartsAndOnlyAFileItMadeIsTakenAway) {
  TempTree tree("recording-start");
  const auto made = tree.root() / "made";
  const auto old = tree.root() / "old";
  std::ofstream(old) << "keep\n";
  std::string error;

  RecordingFile f = OpenRecordingFile(made, false, std::nullopt, error);
  ASSERT_GE(f.fd, 0) << error;
  EXPECT_TRUE(f.created);
  AbandonRecordingFile(f, made);
  EXPECT_FALSE(std::filesystem::exists(made));

  f = OpenRecordingFile(old, true, std::nullopt, error);
  ASSERT_GE(f.fd, 0) << error;
  EXPECT_FALSE(f.created);
  EXPECT_EQ(ReadAll(old), "keep\n");
  AbandonRecordingFile(f, old);
  EXPECT_EQ(ReadAll(old), "keep\n");

  f = OpenRecordingFile(old, true, std::nullopt, error);
  ASSERT_GE(f.fd, 0) << error;
  EXPECT_EQ(StartRecordingFile(f), "");
  EXPECT_EQ(ReadAll(old), "");
  File(f.fd).Close();
}

TEST(Recording, AStartWithoutAWindowLeavesNoFileBehindAndTheOldOneAsItWas) {
  TempTree tree("recording-no-window");
  const std::string game = PLONTRIK_GAME;
  const std::string root = tree.root().string();
  std::ofstream(tree.root() / "old") << "keep\n";
  std::ofstream(tree.root() / "rec") << "tap Space\nwait 10\n";
  const std::string no_display =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 '" + game + "' ";
  // Twice each: a first try must not leave behind what a second one would refuse.
  for (const std::string& args :
       {"--record '" + root + "/new'", "--record '" + root + "/old' --force",
        "--replay '" + root + "/rec' --record '" + root + "/new'"}) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      const auto r = testing::RunCommand(no_display + args, tree.root() / "err");
      EXPECT_EQ(r.code, 1) << args << " said " << r.err;
      EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
      EXPECT_FALSE(std::filesystem::exists(tree.root() / "new")) << args;
      EXPECT_EQ(ReadAll(tree.root() / "old"), "keep\n") << args;
    }
  }
}

TEST(Recording, AStallInTheWindowStandsTimeStillInsteadOfDroppingTicks) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const bool keep : {false, true}) {
    SdlHost host(PLONTRIK_BUILD_DIR);
    frmGame game(host);
    game.Form_Load();
    ASSERT_TRUE(host.Open("stall", nullptr));
    host.KeepEveryTick(keep);
    Timer tick(10, true), end(1000, true);
    int ticks = 0;
    // The fifth tick holds the loop up for 400 ms: a stall.
    host.scheduler().Attach(tick, [&ticks] {
      if (++ticks == 5) std::this_thread::sleep_for(std::chrono::milliseconds(400));
    });
    host.scheduler().Attach(end, [&host] { host.End(); });
    GameWindow window(game);
    host.Run(window);
    EXPECT_EQ(host.scheduler().Now(), 1000) << keep;
    if (keep) {
      EXPECT_EQ(ticks, 100);  // every tick of the second, as plontrik-sim would run it
    } else {
      EXPECT_LT(ticks, 80);  // the ticks the stall held up were skipped
    }
  }
  ::unsetenv("SDL_VIDEODRIVER");
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace plontrik
