#pragma once
// A recording played back in a host on its scheduler: the keys at their virtual times, the
// random values queued, the checks compared, exactly as plontrik-sim runs the same lines.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/language.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/window_client.h"
#include "session/json.h"
#include "session/recording.h"
#include "session/script.h"

namespace plontrik {

// The lines of a recording that do something, with their line numbers.
using Recording = std::vector<std::pair<int, ScriptLine>>;

// Reads a whole recording and checks every line as plontrik-sim would, and that it holds only
// what a recording holds (keys, waits, random values, checks of paths that `state` has).
// Nothing on the first fault, with `error` as "line N: ..." (or why the file cannot be read:
// only a regular file of at most kMaxRecordingBytes is). `id`, when given, is set to the
// file's identity.
std::optional<Recording> ReadRecording(const std::filesystem::path& file, const Json& state,
                                       std::string& error, FileId* id = nullptr);

// The same for a recording held in memory (a link's): the same checks, line for line.
std::optional<Recording> ReadRecordingText(std::string_view text, const Json& state,
                                           std::string& error);

// The language a recording was made in, from its `language` line; nothing when it has none
// (Danish, or a recording from before there was a choice).
std::optional<Language> RecordingLanguage(const Recording& recording);

// The check lines a recording writes: each second a few, at the end the whole state a dump
// shows. Path and value as JSON.
std::vector<std::pair<std::string, std::string>> CheckLines(const Json& state, bool whole);

// Stands between the host and the game (or a Recorder in front of it) while a recording
// plays: the host's keys are ignored until the recording ends, and a key that went down
// meanwhile stays ignored until it comes up. Attach it after the game's timers (and a
// Recorder's), so its keys come after the ticks of their millisecond, as in plontrik-sim.
class Replayer : public WindowClient {
 public:
  // `state` is the game's state now; `apart` hears of the first check that differs, as
  // "line N: expect PATH: got X, want Y"; `ended` is told when the last line has run.
  Replayer(Recording recording, Scheduler& scheduler, RandomSource& random, WindowClient& game,
           std::function<Json()> state, std::function<void(const std::string&)> apart,
           std::function<void()> ended);
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  // Runs the lines due now (keys at the very start) and sets the timer for the rest.
  void Start();
  bool Replaying() const { return replaying_; }

  void KeyDown(std::int16_t code) override;
  void KeyUp(std::int16_t code) override;
  void KeyRelease(std::int16_t code) override;
  void Layers(WindowLayers& into) const override { game_.Layers(into); }
  // While replaying a tick is always on its way, so the host must not sleep through it.
  bool WaitsForKey() const override { return !replaying_ && game_.WaitsForKey(); }
  bool PausesOnFocusLoss() const override { return game_.PausesOnFocusLoss(); }
  std::optional<std::int16_t> ButtonKey(PadButton button) const override {
    return game_.ButtonKey(button);
  }
  std::optional<std::int16_t> TouchKey(TouchControl control) const override {
    return game_.TouchKey(control);
  }

 private:
  // Runs lines until one needs time to pass, or to the end.
  void Step();

  Recording lines_;
  std::size_t next_ = 0;
  Scheduler& scheduler_;
  RandomSource& random_;
  WindowClient& game_;
  std::function<Json()> state_;
  std::function<void(const std::string&)> apart_;
  std::function<void()> ended_;
  Timer timer_{1, false};
  // The virtual time the lines run so far have reached.
  std::int64_t at_ = 0;
  bool replaying_ = true;
  bool went_apart_ = false;
  // The host's keys that went down during the replay: theirs until they come up.
  std::set<std::int16_t> ignored_;
};

}  // namespace plontrik
