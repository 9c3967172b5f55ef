#include "session/recording.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "session/limits.h"

namespace plontrik {

RecordingFile OpenRecordingFile(const std::filesystem::path& file, bool force,
                                const std::optional<FileId>& replayed, std::string& error) {
  // A file that is there is opened without emptying it, rather than written beside and renamed
  // over at the start: that way a link stays a link and a device or a pipe is written to, as
  // a player naming one would expect.
  for (int attempt = 0; attempt < 2; ++attempt) {
    File made = CreateNewFile(file);
    if (made.IsOpen()) return {made.Release(), true};
    if (errno != EEXIST || !force) break;
    File there = OpenToWrite(file);
    // Gone since: it is created after all.
    if (!there.IsOpen() && errno == ENOENT) continue;
    if (!there.IsOpen()) break;
    if (const auto info = replayed ? InfoOf(there.fd()) : std::nullopt;
        info && info->id == *replayed) {
      error = "it is the recording being replayed";
      return {};
    }
    return {there.Release(), false};
  }
  error = errno == EEXIST ? std::string("it exists (--force writes over it)")
                          : std::string(std::strerror(errno));
  return {};
}

std::string StartRecordingFile(const RecordingFile& file) {
  if (file.created) return {};
  if (const auto info = InfoOf(file.fd); !info || !info->regular) return {};
  if (const int error = EmptyFile(file.fd)) return std::strerror(error);
  return {};
}

void AbandonRecordingFile(RecordingFile& file, const std::filesystem::path& name) {
  if (file.fd < 0) return;
  File(std::exchange(file.fd, -1)).Close();
  if (file.created) RemoveFile(name);
}

std::string FloatText(float x) {
  // Nine significant digits tell every float from its neighbours.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(x));
  return text;
}

Recorder::Recorder(int fd, const std::string& first_line, Scheduler& scheduler,
                   RandomSource& random, WindowClient& game, CheckLines checks,
                   std::function<void(const std::string&)> on_error, Language language,
                   bool in_memory)
    : file_(fd),
      scheduler_(scheduler),
      random_(random),
      game_(game),
      checks_(std::move(checks)),
      on_error_(std::move(on_error)),
      written_(scheduler.Now()),
      in_memory_(in_memory) {
  Write("# " + first_line);
  // The panels' pictures and the answer key of the session: plontrik-sim shows what was seen.
  if (language != Language::kDanish) Write("language " + std::string(LanguageCode(language)));
  random_.Observe([this](float x) { Drawn(x); });
  scheduler_.Attach(every_second_, [this] { Checks(false); });
}

Recorder::~Recorder() { random_.Observe(nullptr); }

void Recorder::Finish() {
  if (Finished()) return;
  Checks(true);
  random_.Observe(nullptr);
  scheduler_.Detach(every_second_);
  file_.Close();
  in_memory_ = false;
}

std::string Recorder::Snapshot() const {
  if (!in_memory_) return {};
  std::string text = memory_;
  for (std::int64_t at = written_; at < scheduler_.Now();) {
    const std::int64_t step = std::min(scheduler_.Now() - at, kMaxLineMs);
    at += step;
    text += "wait " + std::to_string(step) + "\n";
  }
  for (const auto& [path, value] : checks_(true)) text += "expect " + path + " " + value + "\n";
  return text;
}

void Recorder::Key(const char* what, std::int16_t code, const std::function<void()>& forward) {
  if (Finished()) {
    forward();
    return;
  }
  // A key comes after every tick up to now: the script waits up to now first.
  WaitUntil(scheduler_.Now());
  // What the handler draws goes before the key's line, so it is queued when the key comes.
  in_key_ = true;
  forward();
  in_key_ = false;
  Write(std::string(what) + " " + std::to_string(code));
}

void Recorder::Drawn(float x) {
  // Drawn in a tick at t: the script must not have waited through t yet, or the value would
  // be queued too late; the wait that reaches t comes after this line.
  const std::int64_t t = scheduler_.Now();
  WaitUntil(in_key_ ? t : t - 1);
  Write("random " + FloatText(x));
}

void Recorder::Checks(bool whole) {
  if (Finished()) return;
  WaitUntil(scheduler_.Now());
  for (const auto& [path, value] : checks_(whole)) Write("expect " + path + " " + value);
}

void Recorder::WaitUntil(std::int64_t t) {
  while (written_ < t && !Finished()) {
    const std::int64_t step = std::min(t - written_, kMaxLineMs);
    written_ += step;
    Write("wait " + std::to_string(step));
  }
}

void Recorder::Write(const std::string& line) {
  if (Finished()) return;
  if (in_memory_) memory_ += line + "\n";
  if (!file_.IsOpen()) return;
  // One write per line, straight to the file: a program killed a moment later keeps it.
  if (const int error = file_.WriteAll(line + "\n")) {
    file_.Close();
    if (!in_memory_) {
      random_.Observe(nullptr);
      scheduler_.Detach(every_second_);
    }
    if (on_error_) on_error_(std::strerror(error));
  }
}

}  // namespace plontrik
