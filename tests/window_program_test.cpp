// The game's program at its edges (its arguments, no display) and the window host around its
// first frame: what it loads before the clock starts, and a frame the window refused.
#include "app/window_program/window_program.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/frm_game.h"
#include "game/game_window.h"
#include "hosts/headless/headless_host.h"
#include "hosts/sdl/sdl_host.h"
#include "program.h"
#include "session/settings.h"
#include "temp_tree.h"

// The window's own sending of a frame, interposed so that a test can make the window refuse
// one; otherwise it passes every call on to SDL.
namespace {
int g_refuse_updates = 0;
std::vector<std::vector<SDL_Rect>> g_updates;
}  // namespace

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects,
                                            int numrects) {
  using Update = int (*)(SDL_Window*, const SDL_Rect*, int);
  static const auto real =
      reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
  g_updates.emplace_back(rects, rects + numrects);
  if (g_refuse_updates > 0) {
    --g_refuse_updates;
    return SDL_SetError("the window refused the frame");
  }
  return real(window, rects, numrects);
}

namespace plontrik {
namespace {

using testing::ProgramRun;
using testing::RunCommand;
using testing::TempTree;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

ProgramRun RunGame(const std::string& env_and_args) {
  static const TempTree tmp("window-program");
  // `timeout` only keeps a program that never returns from holding up the whole test run.
  return RunCommand("env " + env_and_args, tmp.root() / "stderr");
}

const std::string kGame = std::string("timeout 60 '") + PLONTRIK_GAME + "'";

TEST(WindowProgram, HelpAndVersionSayWhatTheyShouldAndAnythingElseIsOneLineExitTwo) {
  const ProgramRun help = RunGame(kGame + " --help");
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.err.empty()) << help.err;
  for (const char* word : {"Usage: plontrik", "--help", "--version", "Up / Down", "Enter",
                           "Left / Right", "Space", "J / N"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << "help lacks " << word;
  }

  const ProgramRun version = RunGame(kGame + " --version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, std::string("plontrik ") + PLONTRIK_VERSION + "\n");

  // Whatever follows them, the first of the two answers.
  for (const char* args : {"--help --bogus", "--help extra", "--scale 2 --help --scale 9",
                           "--version --scale 9", "--version --help", "--help --version"}) {
    SCOPED_TRACE(args);
    const ProgramRun r = RunGame(kGame + " " + args);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.err.empty()) << r.err;
    const bool help_first =
        std::string_view(args).find("--help") < std::string_view(args).find("--version");
    EXPECT_EQ(r.out, help_first ? help.out : version.out);
  }

  // What comes before them still counts; an option given twice or both ways is a slip. No
  // display, so a line that were taken would not open a window either.
  const TempTree tmp("window-program-args");
  const std::string record = "--record '" + (tmp.root() / "r").string() + "'";
  for (const std::string& args : std::vector<std::string>{
           "--bogus", "-h", "''", "--bogus --help", "--scale 9 --version", "--fullscreen --window",
           "--window --fullscreen", "--window --window", "--scale 2 --scale 3",
           "--scale=2 --scale 2", "--fit --fit", record + " --force --force"}) {
    SCOPED_TRACE(args);
    const ProgramRun bad =
        RunGame("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + kGame + " " + args);
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.out.empty());
    ASSERT_FALSE(bad.err.empty());
    EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1) << bad.err;
    EXPECT_EQ(bad.err.rfind("plontrik: ", 0), 0u) << bad.err;
  }
}

// Both window programs answer through this; the Windows one then shows the answer in a box.
TEST(WindowProgram, AnswersWithoutAWindowToWhereTheyGoAndAWriteThatFailedIsCodeOne) {
  const auto asking = [](WindowCommand::Kind kind, std::string error = "") {
    WindowCommand command;
    command.kind = kind;
    command.error = std::move(error);
    return command;
  };
  using enum WindowCommand::Kind;
  const struct {
    WindowCommand command;
    bool out_fails;
    std::optional<int> code;
    std::string out, err;
  } cases[] = {
      {asking(kHelp), false, 0, WindowHelp("Kept here.\n"), ""},
      {asking(kVersion), false, 0, std::string("plontrik ") + PLONTRIK_VERSION + "\n", ""},
      {asking(kError, "no such option: --x"), false, 2, "",
       "plontrik: no such option: --x (try plontrik --help)\n"},
      {asking(kHelp), true, 1, "", ""},
      {asking(kVersion), true, 1, "", ""},
      {asking(kPlay), false, std::nullopt, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.command.kind));
    std::ostringstream out, err;
    if (c.out_fails) out.setstate(std::ios::badbit);
    EXPECT_EQ(AnswerWithoutWindow(c.command, "Kept here.\n", out, err), c.code);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

TEST(WindowProgram, WithoutADisplayItSaysSoAndEndsWithCodeOne) {
  // SDL would otherwise settle for its offscreen driver and run the game unseen for ever.
  if (std::filesystem::exists("/tmp/.X11-unix/X93")) GTEST_SKIP() << "display :93 exists here";
  // Without XDG_RUNTIME_DIR too, as where there is no desktop at all: the game's line is the
  // only one about the display.
  for (const char* env : {"-u DISPLAY -u WAYLAND_DISPLAY", "-u WAYLAND_DISPLAY DISPLAY=:93",
                          "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR",
                          "-u WAYLAND_DISPLAY DISPLAY=:93 XDG_RUNTIME_DIR=relative"}) {
    SCOPED_TRACE(env);
    const ProgramRun r = RunGame(std::string("-u SDL_VIDEODRIVER ") + env + " " + kGame);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.starts_with("plontrik: cannot open a window: ")) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

// --help sends the player to the README for keys of their own; on Windows that is the zip's
// README.txt, which has to name every key the settings file knows, the recording options, the
// log, and every licence the zip puts beside it.
TEST(WindowProgram, TheWindowsReadmeNamesWhatTheHelpSendsThereFor) {
  const auto slurp = [](const std::string& file) {
    std::ifstream in(std::string(PLONTRIK_SOURCE_DIR) + "/" + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string readme = slurp("packaging/windows/README.txt");
  ASSERT_FALSE(readme.empty());
  std::vector<std::string> names{"--record", "--replay", "--force", "plontrik.log"};
  for (const SettingKey& key : KnownSettings()) {
    // controller_mapping_2 to _4 are named together with the first.
    names.emplace_back(std::regex_replace(std::string(key.name), std::regex("_[0-9]$"), ""));
  }
  const std::string zip = slurp("cmake/Windows.cmake");
  const std::regex licence(R"re(=(LICENSE[-A-Za-z]*\.txt)")re");
  for (auto it = std::sregex_iterator(zip.begin(), zip.end(), licence);
       it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  ASSERT_GE(names.size(), 20u);
  for (const std::string& name : names) {
    const std::regex word("(^|[^-_A-Za-z])" + std::regex_replace(name, std::regex("[.]"), "\\.") +
                          "($|[^_A-Za-z])");
    EXPECT_TRUE(std::regex_search(readme, word)) << "README.txt does not name " << name;
  }
}

// A window whose picture never changes.
class StillWindow : public WindowClient {
 public:
  void KeyDown(std::int16_t) override {}
  void KeyUp(std::int16_t) override {}
  void KeyRelease(std::int16_t) override {}
  void Layers(WindowLayers& into) const override { into = WindowLayers{}; }
};

// A real window host on SDL's dummy drivers, chosen explicitly as tests may.
class WindowHost : public ::testing::Test {
 protected:
  ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
  ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(WindowHost, AFrameTheWindowRefusedIsNotCountedAndGoesAgainWhole) {
  SdlHost host(PLONTRIK_BUILD_DIR);
  std::vector<std::string> warnings;
  host.SetWarningSink([&](const std::string& w) { warnings.push_back(w); });
  ASSERT_TRUE(host.Open("refused", nullptr));
  Timer stop(200, true);
  host.scheduler().Attach(stop, [&] { host.End(); });
  g_updates.clear();
  g_refuse_updates = 1;
  StillWindow window;
  host.Run(window);

  ASSERT_GE(g_updates.size(), 2u) << "the refused frame was never sent again";
  const std::vector<SDL_Rect>& again = g_updates[1];
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].x, 0);
  EXPECT_EQ(again[0].y, 0);
  EXPECT_EQ(again[0].w, kWindowWidth);
  EXPECT_EQ(again[0].h, kWindowHeight);
  // Nothing changed afterwards, so nothing more went.
  EXPECT_EQ(g_updates.size(), 2u);
  EXPECT_EQ(host.Presents(), 1u);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("the window refused the frame"), std::string::npos) << warnings[0];
}

TEST_F(WindowHost, ItemPicturesAndSoundAreLoadedBeforeTheClockStarts) {
  // A folder whose processor picture is damaged: it must be named before the first tick, not
  // in the middle of a shift when the first processor is thrown.
  const TempTree app("window-preload");
  std::filesystem::create_directories(app.root() / "img/hardware");
  for (const char* f : {"img/hardware/obj_ram.gif", "img/hardware/obj_gfx.gif"}) {
    std::filesystem::copy_file(std::filesystem::path(PLONTRIK_BUILD_DIR) / f, app.root() / f);
  }
  std::ofstream(app.root() / "img/hardware/obj_cpu.gif") << "GIF89a, cut short";

  SdlHost host(app.root());
  std::vector<std::string> warnings;
  host.SetWarningSink([&](const std::string& w) { warnings.push_back(w); });
  const std::string_view pictures[] = {"\\img\\hardware\\obj_cpu.gif",
                                       "\\img\\hardware\\obj_ram.gif"};
  host.Preload({}, pictures, {18});
  ASSERT_TRUE(host.Open("preload", nullptr));
  std::optional<std::vector<std::string>> at_first_tick;
  bool audio_at_first_tick = false;
  Timer first(1, true);
  host.scheduler().Attach(first, [&] {
    if (!at_first_tick) {
      at_first_tick = warnings;
      audio_at_first_tick = host.HasAudio();
    }
    host.End();
  });
  StillWindow window;
  host.Run(window);

  ASSERT_TRUE(at_first_tick);
  EXPECT_TRUE(audio_at_first_tick);
  ASSERT_EQ(at_first_tick->size(), 1u);
  EXPECT_NE(at_first_tick->front().find("obj_cpu.gif"), std::string::npos)
      << at_first_tick->front();
  // Read once: asking again in play neither reads the disk nor names the file again.
  EXPECT_FALSE(host.LoadPicture("\\img\\hardware\\obj_cpu.gif"));
  EXPECT_TRUE(host.LoadPicture("\\img\\hardware\\obj_ram.gif"));
  EXPECT_EQ(warnings.size(), 1u);
}

TEST(WindowAudio, OpensOnceWithoutAWindowAndKeepsTheSoundLibrarysComplaintsOff) {
  // On a machine without a sound card ALSA prints its own lines on stderr while SDL looks for
  // one; the game says "no sound" once, itself. Where a card exists there is nothing to hide.
  const ScopedEnv alsa("SDL_AUDIODRIVER", "alsa");
  const TempTree tmp("window-audio");
  const std::filesystem::path err_file = tmp.root() / "stderr";
  std::vector<std::string> warnings;
  {
    SdlHost host(PLONTRIK_BUILD_DIR);
    host.SetWarningSink([&](const std::string& w) { warnings.push_back(w); });
    std::fflush(stderr);
    const int saved = ::dup(2);
    ASSERT_GE(saved, 0);
    FILE* f = std::fopen(err_file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    ::dup2(::fileno(f), 2);
    host.OpenAudio();
    const bool first = host.HasAudio();
    host.OpenAudio();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(f);
    EXPECT_EQ(host.HasAudio(), first);
  }
  std::ifstream in(err_file);
  const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  // At most the game's own line, once, however often the device is asked for.
  EXPECT_LE(warnings.size(), 1u);
}

TEST(WindowLayersRefill, RefillingTheSameStorageGivesWhatAFreshListWould) {
  // The host refills one list every pass; what an earlier screen showed must not linger.
  HeadlessHost host(PLONTRIK_BUILD_DIR, 1);
  frmGame game(host);
  game.Form_Load();
  game.gameState = stShiftOver;
  game.lblFinalScore.Visible = true;
  game.lblFinalScore.Caption = "1234";
  game.imgAfslutbox.Visible = true;
  WindowLayers reused;
  FillLayers(game, reused);
  ASSERT_EQ(reused.texts.size(), 1u);

  game.Form_Load();
  game.lblFinalScore.Visible = false;
  game.imgAfslutbox.Visible = false;
  game.lblTid.Caption = "04:59";
  FillLayers(game, reused);
  EXPECT_TRUE(reused == game.Layers());
  EXPECT_TRUE(reused.texts.empty());
}

}  // namespace
}  // namespace plontrik
