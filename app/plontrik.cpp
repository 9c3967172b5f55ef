// The game in a real window.
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/play_in_window.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/printable.h"
#include "platform/sdl/gamepads.h"
#include "platform/sdl/sdl_host.h"
#include "session/game_state.h"
#include "session/language_option.h"
#include "session/recording.h"
#include "session/replay.h"
#include "session/screen_options.h"
#include "session/settings.h"

namespace {

constexpr const char* kHelp =
    "Usage: plontrik [--scale N] [--fullscreen | --window] [--fit] [--language da|en]\n"
    "                [--record FILE [--force]] [--replay FILE]\n"
    "       plontrik --help | --version\n"
    "\n"
    "A keyboard arcade game in one window: catch the computer parts the van throws and\n"
    "let go of each over the box of its kind.\n"
    "\n"
    "Options (each at most once; the screen and language options win over the settings file\n"
    "for this run, and are not saved):\n"
    "  --scale N     a window N times 640 x 480, each pixel an N x N block (N from 1 to 8,\n"
    "                at most what the screen holds; auto, or none: the largest that fits)\n"
    "  --fullscreen  start in fullscreen\n"
    "  --window      start in a window\n"
    "  --fit         in fullscreen, fill the screen's height instead of keeping whole-number\n"
    "                pixel blocks\n"
    "  --language L  the panels' language: da (Danish, the default) or en (English, where Y\n"
    "                answers the closing panel as J does)\n"
    "  --record FILE write the session into FILE as it goes, as a plontrik-sim script that\n"
    "                plays it again exactly; an existing FILE only with --force, and never the\n"
    "                recording being replayed; if no window opens, FILE stays as it was\n"
    "  --force       let --record write over an existing FILE\n"
    "  --replay FILE play a recording back, at its own pace, from the title, in the panels'\n"
    "                language it was made in; your keys count again once it has ended, and the\n"
    "                game goes on from there\n"
    "  --help        print this help and exit, whatever follows\n"
    "  --version     print the version and exit, whatever follows\n"
    "\n"
    "Keys:\n"
    "  Space         leave the title panel; start the shift from the controls panel\n"
    "  Up / Down     choose the shift length, 1 to 5 minutes\n"
    "  Enter         take that length\n"
    "  Left / Right  walk (in the yard)\n"
    "  Space         let go of the part Morv holds (in the yard)\n"
    "  J / N         play again / quit (on the closing panel; Y as J in English)\n"
    "  P, Pause      pause and resume, at any moment (losing the focus pauses a shift)\n"
    "  Alt+Enter, F11          fullscreen or a window, at any moment\n"
    "  Alt+Plus / Alt+Minus    a larger or smaller window\n"
    "  Alt+0                   the window back at its automatic size\n"
    "Closing the window ends the game at once.\n"
    "\n"
    "A game controller plays too: the D-pad or the left stick walks and chooses the length,\n"
    "A (the lower button) is the key each screen waits for and lets go in the yard, Start\n"
    "takes each panel, B is N on the closing panel, and Back pauses.\n"
    "\n"
    "Changes made with these last keys are kept in $XDG_CONFIG_HOME/plontrik/settings.ini\n"
    "(~/.config/plontrik/settings.ini when XDG_CONFIG_HOME is not set), where keys of your\n"
    "own can be added for left, right, drop, up, down, yes and no (see the README).\n";

// Today in UTC, as a recording's first line gives it.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  char text[32] = "?";
  if (gmtime_r(&now, &utc)) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Records and replays sessions in the window around the game: the order matters, since at
// equal times the scheduler ticks its timers in the order they were attached (the game's,
// the recorder's, the replay's).
struct Session {
  std::optional<std::string> record;
  bool force = false;
  std::optional<std::string> replay;
  plontrik::RecordingFile record_file;
  std::optional<plontrik::Recording> recording;

  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  // A recording whose session never started (no window) leaves nothing behind.
  ~Session() {
    if (record) plontrik::AbandonRecordingFile(record_file, *record);
  }

  void RecordingLost(const std::string& why) const {
    std::cerr << "plontrik: cannot write the recording '" << plontrik::Printable(*record)
              << "': " << why << "; the game goes on unrecorded" << std::endl;
  }

  void Play(plontrik::SdlHost& host, plontrik::frmGame& game, plontrik::GameWindow& window) {
    const auto state = [&host, &game] {
      return plontrik::GameState(game, host.scheduler().Now(), host.Ended(), {});
    };
    std::unique_ptr<plontrik::Recorder> recorder;
    plontrik::WindowClient* client = &window;
    if (record_file.fd >= 0) {
      if (const std::string why = plontrik::StartRecordingFile(record_file); !why.empty()) {
        RecordingLost(why);
        ::close(std::exchange(record_file.fd, -1));
      }
    }
    if (record_file.fd >= 0) {
      recorder = std::make_unique<plontrik::Recorder>(
          std::exchange(record_file.fd, -1),
          std::string("plontrik ") + PLONTRIK_VERSION + " recorded " + Today(), host.scheduler(),
          host.random(), window,
          [state](bool whole) { return plontrik::CheckLines(state(), whole); },
          [this](const std::string& why) { RecordingLost(why); }, host.language());
      client = recorder.get();
    }
    std::unique_ptr<plontrik::Replayer> replayer;
    if (recording) {
      replayer = std::make_unique<plontrik::Replayer>(
          std::move(*recording), host.scheduler(), host.random(), *client, state,
          [this](const std::string& where) {
            std::cerr << "plontrik: the replay of '" << plontrik::Printable(*replay)
                      << "' went apart from the recording at " << where << std::endl;
          },
          [&recorder] {
            // A session recorded during a replay is the replayed one: it ends with it.
            if (recorder) recorder->Finish();
          });
      replayer->Start();
      client = replayer.get();
    }
    host.Run(*client);
    if (recorder) recorder->Finish();
  }
};

}  // namespace

int main(int argc, char** argv) {
  plontrik::ScreenOptions options;
  std::optional<plontrik::Language> language;
  Session session;
  for (int i = 1; i < argc; ++i) {
    std::string error;
    const std::string_view arg = argv[i];
    // As in GNU programs, these answer whatever follows them.
    if (arg == "--help") {
      std::cout << kHelp;
      return std::cout.flush() ? 0 : 1;
    }
    if (arg == "--version") {
      std::cout << "plontrik " << PLONTRIK_VERSION << std::endl;
      return std::cout ? 0 : 1;
    }
    int used =
        plontrik::TakeScreenOption(argv[i], i + 1 < argc ? argv[i + 1] : nullptr, options, error);
    if (used == 0) {
      used =
          plontrik::TakeLanguageOption(arg, i + 1 < argc ? argv[i + 1] : nullptr, language, error);
    }
    if (used == 0 && (arg == "--record" || arg == "--replay")) {
      auto& file = arg == "--record" ? session.record : session.replay;
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = std::string(arg) + " needs a file name";
        used = -1;
      } else if (file) {
        error = std::string(arg) + " given twice";
        used = -1;
      } else {
        file = argv[i + 1];
        used = 2;
      }
    } else if (used == 0 && arg == "--force") {
      if (session.force) {
        error = "--force given twice";
        used = -1;
      } else {
        session.force = true;
        used = 1;
      }
    }
    if (used == 0) error = "unknown argument '" + plontrik::Printable(argv[i]) + "'";
    if (used <= 0) {
      std::cerr << "plontrik: " << error << " (try plontrik --help)" << std::endl;
      return 2;
    }
    i += used - 1;
  }
  if (session.force && !session.record) {
    std::cerr << "plontrik: --force goes with --record FILE (try plontrik --help)" << std::endl;
    return 2;
  }
  // Both files are looked at before the window opens: a bad one is the whole answer. The
  // recording to replay is read first, so a bad one leaves no new, empty recording behind.
  std::optional<plontrik::FileId> replayed;
  if (session.replay) {
    plontrik::HeadlessHost shape_host({}, 1);
    const plontrik::frmGame shape(shape_host);
    std::string error;
    replayed.emplace();
    session.recording = plontrik::ReadRecording(
        *session.replay, plontrik::GameState(shape, 0, false, {}), error, &*replayed);
    if (!session.recording) {
      std::cerr << "plontrik: " << plontrik::Printable(*session.replay) << ": " << error
                << std::endl;
      return 2;
    }
  }
  if (session.record) {
    std::string error;
    session.record_file =
        plontrik::OpenRecordingFile(*session.record, session.force, replayed, error);
    if (session.record_file.fd < 0) {
      std::cerr << "plontrik: cannot write the recording '" << plontrik::Printable(*session.record)
                << "': " << error << std::endl;
      return 2;
    }
  }
  try {
    // The settings file is read before the window opens (it says how large the window is) and
    // written only when the player changes something with the program's keys.
    const std::optional<std::filesystem::path> file =
        plontrik::SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    plontrik::Settings settings =
        file ? plontrik::ReadSettingsFile(*file, plontrik::WarnOnStderr) : plontrik::Settings();
    plontrik::SdlHost host(plontrik::ResolveAppPath());
    host.SetView(plontrik::ViewFor(options, settings));
    host.UseLanguage(plontrik::LanguageFor(language, settings));
    // A replay is the session recorded: its panels in the language they were seen in.
    if (session.recording) {
      if (const auto recorded = plontrik::RecordingLanguage(*session.recording)) {
        host.UseLanguage(*recorded);
      }
    }
    host.controls().UseSettings(settings);
    host.OnViewChange([&](plontrik::ViewChange change, const plontrik::WindowView& now) {
      plontrik::RecordViewChange(settings, change, now);
      if (file) plontrik::SaveSettingsFile(settings, *file, plontrik::WarnOnStderr);
    });
    if (!session.record && !session.replay) return plontrik::PlayInWindow(host);
    // A recording's ticks are the session's own: a stall stands time still instead of
    // dropping the ticks it held up.
    host.KeepEveryTick(true);
    return plontrik::PlayInWindow(host, [&](plontrik::frmGame& game, plontrik::GameWindow& window) {
      session.Play(host, game, window);
    });
  } catch (const std::exception& e) {
    std::cerr << "plontrik: " << e.what() << std::endl;
    return 1;
  }
}
