// What every host owes the game: timers that go when their game goes, keys let go without a
// key press, files refused in the same words by the window and the headless host, and outside
// text that cannot reach the terminal as codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "damaged_files.h"
#include "game/frm_game.h"
#include "game/game_window.h"
#include "hosts/headless/headless_host.h"
#include "hosts/sdl/late_libs.h"
#include "hosts/sdl/sdl_host.h"
#include "label_text/ttf_calls.h"
#include "platform/key_codes.h"
#include "platform/printable.h"
#include "platform/wav.h"
#include "program.h"
#include "scenario.h"

namespace plontrik {
namespace {

using testing::Scenario;

TEST(TimerLifetime, AGameThatIsGoneNeverTicksAndTheNextGameTicksOnce) {
  HeadlessHost host(PLONTRIK_BUILD_DIR, 1);
  {
    frmGame first(host);
    first.Form_Load();
    host.Advance(100);
  }
  EXPECT_EQ(host.scheduler().TimerCount(), 0u);
  // A tick of the first game's main timer now would read freed memory.
  host.Advance(100);

  frmGame second(host);
  second.Form_Load();
  const std::uint64_t before = host.scheduler().TickCount();
  host.Advance(100);
  // Only the second game's main timer runs: once every 10 ms.
  EXPECT_EQ(host.scheduler().TickCount() - before, 10u);
}

TEST(TimerLifetime, ATimerOutlivesItsSchedulerAndMovesWithoutTickingTwice) {
  Timer t(10, true);
  int ticks = 0;
  {
    Scheduler a;
    a.Attach(t, [&] { ++ticks; });
    Scheduler b;
    b.Attach(t, [&] { ++ticks; });
    EXPECT_EQ(a.TimerCount(), 0u);
    a.RunUntil(50);
    EXPECT_EQ(ticks, 0);
    b.RunUntil(50);
    EXPECT_EQ(ticks, 5);
  }
  // The schedulers are gone; the timer must not reach for them.
  t.SetInterval(20);
  t.SetEnabled(false);
  EXPECT_EQ(ticks, 5);
}

// A game on the screen where `key` counts, with the key held down.
struct HeldKeyCase {
  const char* what;
  std::int16_t screen;
  std::int16_t key;
};

std::unique_ptr<Scenario> OnScreenHolding(const HeldKeyCase& c) {
  auto sc = std::make_unique<Scenario>();
  if (c.screen == stShiftOver) {
    sc->StartShift(1, testing::kRam, testing::kSpeed100);
    sc->game().clockMinutes = 0;
    sc->game().clockSeconds = 0;
    sc->Run("wait 1000\nwait 10");
  } else {
    if (c.screen >= stChooseTime) sc->Run("tap Space\nwait 10");
    if (c.screen >= stReady) sc->Run("tap Enter\nwait 10");
  }
  EXPECT_EQ(sc->game().gameState, c.screen) << c.what;
  sc->Run("down " + std::to_string(c.key) + "\nwait 10");
  return sc;
}

// The state less the moment and the key slots.
std::string StateApartFromKeys(const Scenario& sc) {
  Json s = sc.State();
  std::erase_if(s.object, [](const auto& member) {
    return member.first == "t" || member.first == "keyHeld" || member.first == "keyPressed";
  });
  return s.Dump();
}

TEST(KeyRelease, AKeyTheHostLetsGoIsNotAKeyPress) {
  const HeldKeyCase cases[] = {
      {"Space on the title panel", stIntro, vk::Space},
      {"Enter on the shift-length panel", stChooseTime, vk::Enter},
      {"Up on the shift-length panel", stChooseTime, vk::Up},
      {"Space on the controls panel", stReady, vk::Space},
      {"J on the closing panel", stShiftOver, vk::J},
      {"N on the closing panel", stShiftOver, vk::N},
  };
  for (const HeldKeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Let go by the host (the window lost the focus): held no more, and nothing happens.
    auto released = OnScreenHolding(c);
    const std::string before = StateApartFromKeys(*released);
    GameWindow(released->game()).KeyRelease(c.key);
    released->Run("wait 20");
    EXPECT_FALSE(released->game().keyHeld[static_cast<std::size_t>(c.key)]);
    EXPECT_FALSE(released->game().keyPressed[static_cast<std::size_t>(c.key)]);
    EXPECT_FALSE(released->host().Ended());
    EXPECT_EQ(StateApartFromKeys(*released), before);

    // Let go by the player, for contrast: the same key acts on the same screen.
    auto up = OnScreenHolding(c);
    GameWindow(up->game()).KeyUp(c.key);
    up->Run("wait 20");
    EXPECT_TRUE(up->host().Ended() || StateApartFromKeys(*up) != before);
  }
}

// The warnings a host gives for the run-time files of `folder` when the game asks for each.
std::vector<std::string> WarningsOf(Host& host) {
  std::vector<std::string> lines;
  host.SetWarningSink([&](const std::string& line) { lines.push_back(line); });
  for (const testing::RuntimeFile& f : testing::kFiles) {
    if (testing::IsPicture(f)) {
      host.LoadPicture(f.game_path);
    } else {
      host.PlayCue(f.game_path);
    }
  }
  return lines;
}

TEST(SameWords, TheWindowAndTheHeadlessHostRefuseTheSameFilesAlike) {
  // The real window with a sound device that plays into nothing.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const testing::RuntimeFile& f : testing::kFiles) {
    for (const testing::DamageCase& d : testing::kDamages) {
      SCOPED_TRACE(std::string(f.file) + ", " + d.what);
      testing::GameFolder folder;
      folder.Spoil(f, d.damage);
      HeadlessHost headless(folder.root(), 1);
      SdlHost window(folder.root());
      window.OpenAudio();
      const std::vector<std::string> heard = WarningsOf(headless);
      ASSERT_EQ(heard.size(), 1u) << ::testing::PrintToString(heard);
      EXPECT_NE(heard[0].find(testing::IsPicture(f) ? d.picture_reason : d.sound_reason),
                std::string::npos)
          << heard[0];
      EXPECT_EQ(WarningsOf(window), heard);
    }
  }
  testing::GameFolder good;
  HeadlessHost headless(good.root(), 1);
  SdlHost window(good.root());
  window.OpenAudio();
  EXPECT_TRUE(WarningsOf(headless).empty());
  EXPECT_TRUE(WarningsOf(window).empty());
}

TEST(Wav, RefusesWhatCannotBePlayed) {
  // 16-bit mono 44.1 kHz, a format chunk and a data chunk of `data` bytes (claimed).
  auto wav = [](std::uint32_t claimed, std::size_t present) {
    std::vector<std::uint8_t> b = {'R',  'I', 'F', 'F', 0,    0,    0,   0,   'W',  'A',
                                   'V',  'E', 'f', 'm', 't',  ' ',  16,  0,   0,    0,
                                   1,    0,   1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58,
                                   0x01, 0,   2,   0,   16,   0,    'd', 'a', 't',  'a'};
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(claimed >> (8 * i)));
    b.resize(b.size() + present, 0);
    return b;
  };
  const std::vector<std::uint8_t> good = wav(4, 4);
  const std::vector<std::uint8_t> cut_in_format(good.begin(), good.begin() + 30);
  std::vector<std::uint8_t> adpcm = good;
  adpcm[20] = 2;
  std::vector<std::uint8_t> list_first = wav(4, 4);
  // An odd-sized chunk before the format is skipped with its pad byte.
  const std::uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  list_first.insert(list_first.begin() + 12, std::begin(list), std::end(list));
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* problem;  // empty: playable
  };
  const Case cases[] = {
      {"a good sound", wav(4, 4), ""},
      {"a chunk of odd length before the format", list_first, ""},
      {"empty data", wav(0, 0), "the sound is empty"},
      {"data cut short", wav(8, 4), "the sound is cut short"},
      {"cut inside the format", cut_in_format, "the sound is cut short"},
      {"an encoding the game cannot play", adpcm, "a WAV encoding the game cannot play"},
      {"no file at all", {}, "the file is empty"},
      {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, "not a WAV sound"},
  };
  for (const Case& c : cases) {
    const std::string got = WavProblem(c.bytes);
    if (*c.problem == '\0') {
      EXPECT_EQ(got, "") << c.what;
    } else {
      EXPECT_EQ(got.rfind(c.problem, 0), 0u) << c.what << ": " << got;
    }
  }
}

// The Windows window scales a cue's samples before PlaySound: every kind of sample the game
// plays, its sign and (for eight bits) its middle kept, and nothing but the samples changed.
TEST(Wav, AtVolumeScalesEverySampleAndNothingElse) {
  const auto wav = [](std::uint16_t encoding, std::uint16_t bits,
                      std::vector<std::uint8_t> samples) {
    std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F', 0,   0,   0,  0, 'W', 'A',
                                   'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0,   0};
    const auto le = [&b](std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    le(encoding, 2);
    le(1, 2);
    le(8000, 4);
    le(8000u * bits / 8, 4);
    le(bits / 8, 2);
    le(bits, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    le(static_cast<std::uint32_t>(samples.size()), 4);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
  };
  const auto f32 = [](float a, float b) {
    std::vector<std::uint8_t> v(8);
    std::memcpy(v.data(), &a, 4);
    std::memcpy(v.data() + 4, &b, 4);
    return v;
  };
  const struct {
    const char* what;
    std::vector<std::uint8_t> in, half;  // the samples, and at 50 %
  } cases[] = {
      {"8 bits, around 128", {255, 128, 0}, {191, 128, 64}},
      {"16 bits, signed", {0x00, 0x40, 0x00, 0xC0}, {0x00, 0x20, 0x00, 0xE0}},
      {"24 bits, signed",
       {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0},
       {0x00, 0x00, 0x20, 0x00, 0x00, 0xE0}},
      {"32-bit floats", f32(0.5f, -1.0f), f32(0.25f, -0.5f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool is_float = std::string_view(c.what).find("float") != std::string_view::npos;
    const std::uint16_t bits =
        is_float ? 32 : static_cast<std::uint16_t>(8 * (c.in.size() == 3 ? 1 : c.in.size() / 2));
    const std::vector<std::uint8_t> full = wav(is_float ? 3 : 1, bits, c.in);
    ASSERT_EQ(WavProblem(full), "");
    EXPECT_EQ(WavAtVolume(full, 50), wav(is_float ? 3 : 1, bits, c.half));
    EXPECT_EQ(WavAtVolume(full, 100), full);
  }
  // What is not a sound the game plays is not touched.
  const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  EXPECT_EQ(WavAtVolume(gif, 50), gif);
}

TEST(LateLibraries, TheSoundAndTextLibrariesAreNotLoadedAtExecButWhenAsked) {
  // The dynamic loader names every library it loads; the program's own start must not pay for
  // these two and their dependencies.
  testing::TempTree tree("plontrik-late-libs");
  const testing::ProgramRun run = testing::RunCommand(
      "LD_DEBUG=files '" + std::string(PLONTRIK_GAME) + "' --version", tree.root() / "err.txt");
  EXPECT_EQ(run.code, 0) << run.err;
  ASSERT_NE(run.err.find("file="), std::string::npos) << "the loader said nothing";
  EXPECT_EQ(run.err.find("libSDL2_mixer"), std::string::npos);
  EXPECT_EQ(run.err.find("libSDL2_ttf"), std::string::npos);
  EXPECT_EQ(run.err.find("libfluidsynth"), std::string::npos);

  std::string why;
  EXPECT_NE(Mixer(&why), nullptr) << why;
  EXPECT_NE(Ttf(&why), nullptr) << why;
}

// plontrik-sim draws text only for `shot`: a run without one loads neither SDL nor the text
// library, and the first shot loads them and draws its labels.
TEST(LateLibraries, TheSimulatorLoadsTheTextLibraryOnlyForAShot) {
  testing::TempTree tree("plontrik-sim-late-text");
  const std::filesystem::path shot = tree.root() / "title.png";
  for (const bool with_shot : {false, true}) {
    SCOPED_TRACE(with_shot);
    const std::string script = with_shot ? "wait 10\\nshot " + shot.string() : "wait 10";
    const testing::ProgramRun run = testing::RunCommand(
        "printf '" + script + "\\n' | LD_DEBUG=files '" + std::string(PLONTRIK_SIM) +
            "' --app-path '" + PLONTRIK_BUILD_DIR + "'",
        tree.root() / "err.txt");
    EXPECT_EQ(run.code, 0) << run.err;
    ASSERT_NE(run.err.find("file="), std::string::npos) << "the loader said nothing";
    EXPECT_EQ(run.err.find("libSDL2_ttf") != std::string::npos, with_shot);
    EXPECT_EQ(run.err.find("libSDL2-2.0") != std::string::npos, with_shot);
    EXPECT_EQ(run.err.find("labels without text"), std::string::npos);
  }
  EXPECT_GT(std::filesystem::file_size(shot), 0u);
}

TEST(Printable, OutsideTextCannotReachTheTerminalAsCodes) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text", "lyd/kasse.wav", "lyd/kasse.wav"},
      {"Danish letters",
       "bl\xC3\xA5"
       "b\xC3\xA6r",
       "bl\xC3\xA5"
       "b\xC3\xA6r"},
      {"a terminal escape", "a\x1B[2Jb", "a\\x1b[2Jb"},
      {"a newline and a carriage return", "a\nb\r", "a\\x0ab\\x0d"},
      {"a C1 control in UTF-8",
       "a\xC2\x9B"
       "b",
       "a\\xc2\\x9bb"},
      {"a byte that is not UTF-8",
       "a\xFF"
       "b",
       "a\\xffb"},
      {"a sequence cut short", "a\xC3", "a\\xc3"},
      {"an overlong slash", "\xC0\xAF", "\\xc0\\xaf"},
      {"DEL", "\x7F", "\\x7f"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.what;

  EXPECT_EQ(Printable(std::string(200, 'x')), std::string(200, 'x'));
  EXPECT_EQ(Printable(std::string(201, 'x')), std::string(200, 'x') + "...");
  // Characters, not bytes, are counted: a cut never splits a letter.
  std::string danish;
  for (int i = 0; i < 250; ++i) danish += "\xC3\xB8";
  std::string first200;
  for (int i = 0; i < 200; ++i) first200 += "\xC3\xB8";
  EXPECT_EQ(Printable(danish), first200 + "...");
}

}  // namespace
}  // namespace plontrik
