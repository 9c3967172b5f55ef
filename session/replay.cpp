/*
 * Loads recordings from a file or from text, refusing any line a recording may not hold, and plays
 * them back. Replayer walks the lines on the scheduler's clock: keys go to the game, random values
 * are queued, and expect lines are compared with the live state until the first mismatch. Player
 * keys are held back while it runs. CheckLines picks the state paths a recording checks every
 * second and at the end.
 */
#include "session/replay.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/printable.h"
#include "session/game_state.h"
#include "session/limits.h"

namespace plontrik {

namespace {

// Integer division: the limit is shown in whole MiB, rounded down.
std::string TooLarge() {
  return "too large for a recording (more than " +
         std::to_string(kMaxRecordingBytes / (1024 * 1024)) + " MiB, a day at the densest)";
}

// Checks every line that `next` gives as a recording's; `number` is the count of lines read.
std::optional<Recording> RecordingLines(const std::function<bool(std::string&)>& next,
                                        const Json& state, std::string& error, int& number) {
  Recording recording;
  std::string text;
  // A file still growing is read no further than the largest recording.
  std::uint64_t bytes = 0;
  while (next(text)) {
    ++number;
    // Each line counts with the newline that ended it, so the total tracks the bytes read.
    bytes += text.size() + 1;
    if (bytes > kMaxRecordingBytes) {
      error = TooLarge();
      return std::nullopt;
    }
    std::string why;
    const auto line = ParseScriptLine(text, number, why);
    using Kind = ScriptLine::Kind;
    // A line that did not parse counts as kNothing here, so neither check below touches it and
    // `why` keeps the parser's reason.
    const Kind kind = line ? line->kind : Kind::kNothing;
    if (kind == Kind::kUntil || kind == Kind::kDump || kind == Kind::kShot) {
      why = Printable(Words(text)[0]) +
            " has no place in a recording (down, up, tap, release, wait, random, expect)";
    } else if (kind == Kind::kExpect && !state.Find(line->path)) {
      why = "no such path in the state: '" + Printable(line->path) + "'";
    }
    if (!line || !why.empty()) {
      error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
    // Lines parsed as nothing are not kept; each kept line carries its number, so a later mismatch
    // can name it.
    if (kind != Kind::kNothing) recording.emplace_back(number, *line);
  }
  return recording;
}

}  // namespace

std::optional<Recording> ReadRecording(const std::filesystem::path& file, const Json& state,
                                       std::string& error, FileId* id) {
  // Opened without waiting: a FIFO with no writer would hold the start up before it could be
  // refused.
  File opened = OpenToRead(file, true);
  if (!opened.IsOpen()) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  const auto info = InfoOf(opened.fd());
  if (!info) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  // The size is checked before any reading, so an oversized file is refused without reading a
  // byte.
  error = info->not_a_file;
  if (error.empty() && info->size > kMaxRecordingBytes) error = TooLarge();
  if (!error.empty()) return std::nullopt;
  // The id is set only for a file that was accepted; OpenRecordingFile takes it to refuse writing
  // over this file under another name.
  if (id) *id = info->id;
  ScriptReader reader(std::move(opened));
  int number = 0;
  auto recording = RecordingLines([&reader](std::string& line) { return reader.Next(line); }, state,
                                  error, number);
  if (!recording) return std::nullopt;
  // `number` counts the lines handed out, so the line the reader stopped on is number + 1.
  if (reader.too_long()) {
    error = "line " + std::to_string(number + 1) + ": " + ScriptReader::TooLongError();
    return std::nullopt;
  }
  if (reader.error() != 0) {
    error = std::strerror(reader.error());
    return std::nullopt;
  }
  return recording;
}

std::optional<Recording> ReadRecordingText(std::string_view text, const Json& state,
                                           std::string& error) {
  // The whole text is already in memory, so its size is checked up front and the running count in
  // RecordingLines never trips.
  if (text.size() > kMaxRecordingBytes) {
    error = TooLarge();
    return std::nullopt;
  }
  // Split as ScriptReader splits a file: at '\n', the last line with or without one.
  std::size_t at = 0;
  bool too_long = false;
  int number = 0;
  auto recording = RecordingLines(
      [&](std::string& line) {
        if (at >= text.size()) return false;
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        // A line too long ends the text as if it stopped there; it is reported after
        // RecordingLines returns, unless an earlier line failed first.
        if (end - at > kMaxScriptLineBytes) {
          too_long = true;
          return false;
        }
        line.assign(text.substr(at, end - at));
        // With a trailing '\n', `at` lands on text.size(): "a\n" gives the one line "a" and no
        // empty line after it.
        at = end + 1;
        return true;
      },
      state, error, number);
  if (recording && too_long) {
    error = "line " + std::to_string(number + 1) + ": " + ScriptReader::TooLongError();
    return std::nullopt;
  }
  return recording;
}

// Paths the state lacks are left out; each value is the JSON text Dump gives.
std::vector<std::pair<std::string, std::string>> CheckLines(const Json& state, bool whole) {
  static constexpr const char* kEverySecond[] = {"gameState", "score", "workerX", "clockSeconds"};
  static constexpr const char* kWhole[] = {"t",
                                           "gameState",
                                           "score",
                                           "workerX",
                                           "itemX",
                                           "clockMinutes",
                                           "clockSeconds",
                                           "lblPoints.Caption",
                                           "lblTid.Caption"};
  std::vector<std::pair<std::string, std::string>> lines;
  const auto add = [&](const char* path) {
    if (const Json* value = state.Find(path)) lines.emplace_back(path, value->Dump());
  };
  if (whole) {
    for (const char* path : kWhole) add(path);
  } else {
    for (const char* path : kEverySecond) add(path);
  }
  return lines;
}

Replayer::Replayer(Recording recording, Scheduler& scheduler, RandomSource& random,
                   WindowClient& game, std::function<Json()> state,
                   std::function<void(const std::string&)> apart, std::function<void()> ended)
    : lines_(std::move(recording)),
      scheduler_(scheduler),
      random_(random),
      game_(game),
      state_(std::move(state)),
      apart_(std::move(apart)),
      ended_(std::move(ended)) {}

void Replayer::Start() {
  // Waits count from the start of the replay, and the first Step runs at once the lines before the
  // first wait.
  at_ = scheduler_.Now();
  scheduler_.Attach(timer_, [this] { Step(); });
  Step();
}

std::optional<Language> RecordingLanguage(const Recording& recording) {
  for (const auto& [number, line] : recording) {
    if (line.kind == ScriptLine::Kind::kLanguage) return line.language;
  }
  return std::nullopt;
}

void Replayer::Step() {
  using Kind = ScriptLine::Kind;
  while (next_ < lines_.size()) {
    const auto& [number, line] = lines_[next_++];
    switch (line.kind) {
      case Kind::kWait:
        // `at_` adds up the script's waits, not the scheduler's time, so time is not lost to late
        // ticks. At 1000 ms, wait 250 sets the timer to 250 and Step resumes at 1250. A wait
        // already reached runs straight on.
        at_ += line.ms;
        if (at_ > scheduler_.Now()) {
          // The rest runs on the tick at that time, after the game's own ticks of it.
          timer_.SetInterval(static_cast<int>(at_ - scheduler_.Now()));
          timer_.SetEnabled(true);
          return;
        }
        break;
      case Kind::kDown:
        game_.KeyDown(line.key);
        break;
      case Kind::kUp:
        game_.KeyUp(line.key);
        break;
      // A tap is a press and its release at the same moment.
      case Kind::kTap:
        game_.KeyDown(line.key);
        game_.KeyUp(line.key);
        break;
      case Kind::kRelease:
        game_.KeyRelease(line.key);
        break;
      case Kind::kRandom:
        random_.Queue(line.random);
        break;
      case Kind::kExpect:
        // Once apart, every later check would differ too: the first says where.
        if (!went_apart_) {
          // ExpectDiffers gives the value it found when it differs; it gives nothing when it
          // matches.
          if (const auto got = ExpectDiffers(state_(), line.path, line.value)) {
            went_apart_ = true;
            if (apart_) {
              apart_("line " + std::to_string(number) + ": expect " + Printable(line.path) +
                     ": got " + Printable(*got) + ", want " + Printable(line.value));
            }
          }
        }
        break;
      default:
        break;
    }
  }
  // Left attached: this may be the timer's own tick, and it ticks no more once off.
  timer_.SetEnabled(false);
  // From here the player's keys reach the game, but keys pressed during the replay stay held back
  // until they come up.
  replaying_ = false;
  if (ended_) ended_();
}

void Replayer::KeyDown(std::int16_t code) {
  // A key pressed during the replay, and its repeats, stay with the replay until it comes up, so
  // the game never sees a release without its press.
  if (replaying_ || ignored_.count(code)) {
    ignored_.insert(code);
    return;
  }
  game_.KeyDown(code);
}

void Replayer::KeyUp(std::int16_t code) {
  // A key the replay held back is freed by its up or release, and that event is dropped.
  if (ignored_.erase(code) > 0 || replaying_) return;
  game_.KeyUp(code);
}

void Replayer::KeyRelease(std::int16_t code) {
  if (ignored_.erase(code) > 0 || replaying_) return;
  game_.KeyRelease(code);
}

}  // namespace plontrik
