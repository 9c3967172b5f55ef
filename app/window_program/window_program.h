#pragma once
// What the window programs share whatever their host: the command line, the help, and the
// recording and replaying of a session around the game.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/language.h"
#include "platform/window_client.h"
#include "session/recording.h"
#include "session/replay.h"
#include "session/screen_options.h"

namespace plontrik {

class frmGame;
class GameWindow;
class BestShiftKeeper;

// What the window program's command line asks for.
struct WindowCommand {
  enum class Kind { kPlay, kHelp, kVersion, kError };
  Kind kind = Kind::kPlay;
  // Why the command line was refused: one line, without the program's name.
  std::string error;
  ScreenOptions screen;
  std::optional<Language> language;
  // The files as given, in UTF-8.
  std::optional<std::string> record;
  bool force = false;
  std::optional<std::string> replay;
};

// Reads the arguments after the program's name. --help and --version answer whatever follows
// them, as in GNU programs; anything else wrong is a kError.
WindowCommand ParseWindowCommand(const std::vector<std::string>& args);

// The help, with where the settings file lies on this system (a sentence ending the text).
std::string WindowHelp(std::string_view settings_place);

// What a window program answers without opening its window: the help (to `out`, with where the
// settings file lies), its version (to `out`), or why its command line is refused (one line to
// `err`). The exit code: 0, 1 when the answer could not be written, 2 for a refusal; nothing
// when the command is to play.
std::optional<int> AnswerWithoutWindow(const WindowCommand& command,
                                       std::string_view settings_place, std::ostream& out,
                                       std::ostream& err);

// Records and replays a session in the window: the order matters, since at equal times the
// scheduler ticks its timers in the order they were attached (the game's, the recorder's, the
// replay's).
class WindowSession {
 public:
  explicit WindowSession(const WindowCommand& command);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // Looks at both files before the window opens, so a bad one is the whole answer; the
  // recording to replay is read first, so a bad one leaves no new, empty recording behind.
  // False, with the reason written to `err`, when the program must stop (exit code 2).
  bool Prepare(std::ostream& err);
  // The panels' language of the recording to replay, when it names one: a replay is the
  // session recorded, in the language it was seen in.
  std::optional<Language> ReplayLanguage() const {
    return recording_ ? RecordingLanguage(*recording_) : std::nullopt;
  }
  // Whether there is anything to record or replay.
  bool Active() const { return record_ || replay_ || best_ != nullptr; }
  // Shifts are kept in a best list: the session is recorded in memory as well, each shift's
  // recording so far given to the list at its closing panel. Not in a replay, whose shifts
  // are the recording's.
  void KeepBest(BestShiftKeeper& keeper) { best_ = &keeper; }
  bool Replays() const { return replay_.has_value(); }
  // The recording kept in memory so far, as a script that plays it again.
  std::string RecordingSoFar() const;
  // Runs the window through `run` (the host's Run) with the recorder and the replayer between
  // it and the game.
  void Play(Host& host, frmGame& game, GameWindow& window,
            const std::function<void(WindowClient&)>& run);

 private:
  void RecordingLost(const std::string& why) const;

  std::optional<std::string> record_;
  bool force_ = false;
  std::optional<std::string> replay_;
  RecordingFile record_file_;
  std::optional<Recording> recording_;
  BestShiftKeeper* best_ = nullptr;
  Recorder* recorder_ = nullptr;
};

}  // namespace plontrik
