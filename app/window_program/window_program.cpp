/*
 * Turns a window program's command line into a WindowCommand, answers help, version and errors
 * without opening a window, and runs a play session's recording and replay around the window. The
 * caller parses first and asks AnswerWithoutWindow, which gives an exit code for every kind but
 * kPlay. For kPlay a WindowSession is built from the command, Prepare reads the replay and opens
 * the record file, and Play wraps the window in a recorder, a replayer or viewer, and a best-shift
 * watch before handing the outermost client to `run`. RecordingSoFar sees the recorder only while
 * Play is inside `run`.
 */
#include "app/window_program/window_program.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <utility>

#include "game/frm_game.h"
#include "game/game_window.h"
#include "hosts/headless/headless_host.h"
#include "platform/os_files.h"
#include "platform/printable.h"
#include "session/best_shifts.h"
#include "session/game_state.h"
#include "session/language_option.h"
#include "session/viewer.h"

namespace plontrik {

namespace {

// WindowHelp appends the caller's settings paragraph after the final blank line.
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
    "takes each panel, B is N on the closing panel, Back pauses, and Y (the upper button)\n"
    "opens the menu.\n"
    "\n";

// Now in UTC, as a recording's first line gives it.
std::string Today() {
  using namespace std::chrono;
  // Flooring to seconds, then to days, leaves the time of day as the difference: 37815 seconds
  // past midnight prints as 10:30:15.
  const auto now = floor<seconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss time(now - day);
  // The formatted stamp is 20 characters plus the terminator, well within 32.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

}  // namespace

// Arguments are read in order and the first error ends the parse. --help or --version returns at
// once, ignoring whatever follows, but an error before it is reported instead.
WindowCommand ParseWindowCommand(const std::vector<std::string>& args) {
  WindowCommand c;
  // Sets the error kind and returns a copy of the command, which the loop returns straight away.
  const auto refuse = [&c](std::string why) {
    c.kind = WindowCommand::Kind::kError;
    c.error = std::move(why);
    return c;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string error;
    const std::string_view arg = args[i];
    if (arg == "--help") {
      c.kind = WindowCommand::Kind::kHelp;
      return c;
    }
    if (arg == "--version") {
      c.kind = WindowCommand::Kind::kVersion;
      return c;
    }
    // Null at the last argument, so an option that needs a value sees it missing.
    const char* next = i + 1 < args.size() ? args[i + 1].c_str() : nullptr;
    // Each taker returns how many arguments it used: 0 when the option is not its own, negative
    // with `error` set when it is malformed.
    int used = TakeScreenOption(arg, next, c.screen, error);
    if (used == 0) used = TakeLanguageOption(arg, next, c.language, error);
    if (used == 0 && (arg == "--record" || arg == "--replay")) {
      auto& file = arg == "--record" ? c.record : c.replay;
      // An empty name is refused like a missing one.
      if (!next || next[0] == '\0') {
        error = std::string(arg) + " needs a file name";
        used = -1;
      } else if (file) {
        error = std::string(arg) + " given twice";
        used = -1;
      } else {
        file = next;
        used = 2;
      }
    } else if (used == 0 && arg == "--force") {
      if (c.force) {
        error = "--force given twice";
        used = -1;
      } else {
        c.force = true;
        used = 1;
      }
    }
    // An argument no taker claimed.
    if (used == 0) error = "unknown argument '" + Printable(arg) + "'";
    if (used <= 0) return refuse(error);
    // The loop's own ++i covers one; `used` 2 at i = 0 makes i 1 here, then 2, past the file name.
    i += static_cast<std::size_t>(used - 1);
  }
  // Checked after the loop, so --force may come before or after --record.
  if (c.force && !c.record) return refuse("--force goes with --record FILE");
  return c;
}

std::string WindowHelp(std::string_view settings_place) {
  return kHelp + std::string(settings_place);
}

std::optional<int> AnswerWithoutWindow(const WindowCommand& command,
                                       std::string_view settings_place, std::ostream& out,
                                       std::ostream& err) {
  switch (command.kind) {
    case WindowCommand::Kind::kHelp:
      out << WindowHelp(settings_place);
      // 0 only when the stream is still good after the flush, so help written to a closed output
      // gives 1.
      return out.flush() ? 0 : 1;
    case WindowCommand::Kind::kVersion:
      out << "plontrik " << PLONTRIK_VERSION << std::endl;
      // std::endl flushes, so the state checked includes the write.
      return out ? 0 : 1;
    case WindowCommand::Kind::kError:
      err << "plontrik: " << command.error << " (try plontrik --help)" << std::endl;
      // 2 marks a bad command line, apart from the 1 of an output failure.
      return 2;
    case WindowCommand::Kind::kPlay:
      break;
  }
  // No answer: the caller goes on to play.
  return std::nullopt;
}

// Only copies the command's files and flag; nothing is read or opened until Prepare.
WindowSession::WindowSession(const WindowCommand& command)
    : record_(command.record), force_(command.force), replay_(command.replay) {}

// Runs whenever --record was given; by the time Play has run it has set record_file_.fd to -1,
// having closed it or handed it to the recorder.
WindowSession::~WindowSession() {
  // A recording whose session never started (no window) leaves nothing behind.
  if (record_) AbandonRecordingFile(record_file_, Utf8Path(*record_));
}

bool WindowSession::Prepare(std::ostream& err) {
  // Filled by ReadRecording and passed to OpenRecordingFile, so the replay must be read before the
  // record file is opened.
  std::optional<FileId> replayed;
  if (replay_) {
    // A game in a headless host, made only to give ReadRecording a starting GameState to read the
    // recording against.
    HeadlessHost shape_host({}, 1);
    const frmGame shape(shape_host);
    std::string error;
    replayed.emplace();
    recording_ =
        ReadRecording(Utf8Path(*replay_), GameState(shape, 0, false, {}), error, &*replayed);
    if (!recording_) {
      err << "plontrik: " << Printable(*replay_) << ": " << error << std::endl;
      return false;
    }
  }
  if (record_) {
    std::string error;
    record_file_ = OpenRecordingFile(Utf8Path(*record_), force_, replayed, error);
    // A negative descriptor means the file could not be opened; a false return makes the caller
    // exit with 2.
    if (record_file_.fd < 0) {
      err << "plontrik: cannot write the recording '" << Printable(*record_) << "': " << error
          << std::endl;
      return false;
    }
  }
  return true;
}

void WindowSession::RecordingLost(const std::string& why) const {
  std::cerr << "plontrik: cannot write the recording '" << Printable(*record_) << "': " << why
            << "; the game goes on unrecorded" << std::endl;
}

void WindowSession::Play(Host& host, frmGame& game, GameWindow& window,
                         const std::function<void(WindowClient&)>& run) {
  const auto state = [&host, &game] {
    return GameState(game, host.scheduler().Now(), host.Ended(), {});
  };
  std::unique_ptr<Recorder> recorder;
  WindowClient* client = &window;
  if (record_file_.fd >= 0) {
    // A file that cannot be started is closed and given up; the game goes on, and a recorder may
    // still be made for the best shifts.
    if (const std::string why = StartRecordingFile(record_file_); !why.empty()) {
      RecordingLost(why);
      ::close(std::exchange(record_file_.fd, -1));
    }
  }
  // With best shifts kept and no file, the recorder gets -1 and records in memory only, for each
  // shift's recording.
  if (record_file_.fd >= 0 || best_ != nullptr) {
    recorder = std::make_unique<Recorder>(
        std::exchange(record_file_.fd, -1),
        std::string("plontrik ") + PLONTRIK_VERSION + " recorded " + Today(), host.scheduler(),
        host.random(), window, [state](bool whole) { return CheckLines(state(), whole); },
        [this](const std::string& why) { RecordingLost(why); }, host.language(), best_ != nullptr);
    // Lets RecordingSoFar take a snapshot while `run` blocks.
    recorder_ = recorder.get();
    client = recorder.get();
  }
  // Only a replay with nothing recording goes to the Viewer; with a recorder, the Replayer drives
  // the window's own game through the recorder so the replayed input is recorded.
  if (recording_ && !recorder) {
    // Watched: pause, jumps and speed, in a game of the recording's own; the window's game
    // waits at its title behind it.
    Viewer::Setup setup;
    setup.app_path = host.AppPath();
    setup.language = host.language();
    setup.cue = [&host](std::string_view cue) { host.PlayCue(cue); };
    setup.apart = [this](const std::string& where) {
      std::cerr << "plontrik: the replay of '" << Printable(*replay_)
                << "' went apart from the recording at " << where << std::endl;
    };
    Viewer viewer(std::move(*recording_), std::move(setup));
    viewer.Pace(host.scheduler());
    run(viewer);
    return;
  }
  // Each stage wraps the client before it: watch, then replayer, then recorder, then the window.
  std::unique_ptr<Replayer> replayer;
  if (recording_) {
    replayer = std::make_unique<Replayer>(
        std::move(*recording_), host.scheduler(), host.random(), *client, state,
        [this](const std::string& where) {
          std::cerr << "plontrik: the replay of '" << Printable(*replay_)
                    << "' went apart from the recording at " << where << std::endl;
        },
        [&recorder] {
          // A session recorded during a replay is the replayed one: it ends with it.
          if (recorder) recorder->Finish();
        });
    replayer->Start();
    client = replayer.get();
  }
  std::optional<BestShiftWatch> watch;
  // The watch wraps whatever client is outermost so far.
  if (best_ != nullptr) client = &watch.emplace(*client, game, *best_);
  run(*client);
  // A window closed on the closing panel before it was drawn still keeps its shift.
  if (best_ != nullptr) best_->Look(game);
  // Cleared before Finish, and before `recorder` is destroyed at the end of Play, so
  // RecordingSoFar never reaches a finished or freed recorder.
  recorder_ = nullptr;
  if (recorder) recorder->Finish();
}

// Empty outside Play, or when no recorder was made.
std::string WindowSession::RecordingSoFar() const {
  return recorder_ != nullptr ? recorder_->Snapshot() : std::string();
}

}  // namespace plontrik
