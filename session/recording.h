#pragma once
// Recordings: a session in any host written down as a plontrik-sim script that plays it again,
// tick for tick. Everything here is on the scheduler's clock, so the pause (time standing
// still) needs no line of its own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/language.h"
#include "platform/os_files.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/window_client.h"

namespace plontrik {

// A file opened to write a recording into, before the window opens.
struct RecordingFile {
  int fd = -1;
  // This program created it, so a session that never starts takes it away again.
  bool created = false;
};

// Opens `file` to write a recording into: a file that exists is refused unless `force`, and
// is kept as it is until the session starts, so a start that fails loses nothing. `replayed`
// is the recording being replayed, if any: it is refused as `file` under whatever name. The
// file, or fd -1 with `error` saying why in a few words.
RecordingFile OpenRecordingFile(const std::filesystem::path& file, bool force,
                                const std::optional<FileId>& replayed, std::string& error);

// The session starts: a file that was there is emptied now. Why not, or empty.
std::string StartRecordingFile(const RecordingFile& file);

// The session never started: closes the file, and takes it away if this program created it.
void AbandonRecordingFile(RecordingFile& file, const std::filesystem::path& name);

// A float as text that reads back (through a double, as plontrik-sim reads it) as the same
// float, bit for bit.
std::string FloatText(float x);

// Stands between a host and the game's window: forwards every key and writes it down, with
// the waits between them and every random value the game draws, and checks of the game's
// state every second of game time and at the end.
class Recorder : public WindowClient {
 public:
  // Path and value (as JSON) of each check line; `whole` asks for the end's whole set.
  using CheckLines = std::function<std::vector<std::pair<std::string, std::string>>(bool whole)>;
  // Writes into `fd` (and closes it), or only into memory with `in_memory` and fd -1; the first
  // line is `first_line` as a comment, and a `language en` line follows it for English panels
  // (Danish, the default, needs none). Attach it after the game's timers are attached: its checks
  // then come after the game's ticks of the same millisecond, where a script's `wait` ends.
  // `on_error` hears once of a failed write; the recording stops there, the game goes on.
  Recorder(int fd, const std::string& first_line, Scheduler& scheduler, RandomSource& random,
           WindowClient& game, CheckLines checks, std::function<void(const std::string&)> on_error,
           Language language = Language::kDanish, bool in_memory = false);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The session ends here: the whole state's checks, and nothing is written after them.
  void Finish();
  bool Finished() const { return !file_.IsOpen() && !in_memory_; }
  // The recording so far as a script that plays it again, ending with the whole state's checks
  // now; empty unless it is kept in memory (`in_memory`, beside the file or without one: fd -1).
  std::string Snapshot() const;

  void KeyDown(std::int16_t code) override {
    Key("down", code, [&] { game_.KeyDown(code); });
  }
  void KeyUp(std::int16_t code) override {
    Key("up", code, [&] { game_.KeyUp(code); });
  }
  void KeyRelease(std::int16_t code) override {
    Key("release", code, [&] { game_.KeyRelease(code); });
  }
  void Layers(WindowLayers& into) const override { game_.Layers(into); }
  // Its checks tick every second while it writes a file: the host must not sleep through them,
  // so that a program killed meanwhile leaves them written. Kept in memory only, nothing is lost
  // by a host that sleeps until a key: it runs the ticks that fell due meanwhile, the checks
  // among them, in order, before the key.
  bool WaitsForKey() const override {
    return (Finished() || !file_.IsOpen()) && game_.WaitsForKey();
  }
  bool PausesOnFocusLoss() const override { return game_.PausesOnFocusLoss(); }
  std::optional<std::int16_t> ButtonKey(PadButton button) const override {
    return game_.ButtonKey(button);
  }
  std::optional<std::int16_t> TouchKey(TouchControl control) const override {
    return game_.TouchKey(control);
  }

 private:
  void Key(const char* what, std::int16_t code, const std::function<void()>& forward);
  void Drawn(float x);
  void Checks(bool whole);
  // Writes `wait` lines until the script has reached `t`.
  void WaitUntil(std::int64_t t);
  void Write(const std::string& line);

  File file_;
  Scheduler& scheduler_;
  RandomSource& random_;
  WindowClient& game_;
  CheckLines checks_;
  std::function<void(const std::string&)> on_error_;
  Timer every_second_{1000, true};
  // The virtual time the written waits have reached.
  std::int64_t written_ = 0;
  // Every line is kept here as well, while `in_memory_`.
  std::string memory_;
  bool in_memory_ = false;
  // A key handler is running: a value drawn now is drawn at the key's moment, not in a tick.
  bool in_key_ = false;
};

}  // namespace plontrik
