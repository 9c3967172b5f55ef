#include "session/recording.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "session/limits.h"

namespace plontrik {

RecordingFile OpenRecordingFile(const std::filesystem::path& file, bool force,
                                const std::optional<FileId>& replayed, std::string& error) {
  // A file that is there is opened without emptying it, rather than written beside and renamed
  // over at the start: that way a link stays a link and a device or a pipe is written to, as
  // a player naming one would expect.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = CreateNewFile(file);
    if (fd >= 0) return {fd, true};
    if (errno != EEXIST || !force) break;
    fd = OpenToWrite(file);
    // Gone since: it is created after all.
    if (fd < 0 && errno == ENOENT) continue;
    if (fd < 0) break;
    if (const auto info = replayed ? InfoOf(fd) : std::nullopt; info && info->id == *replayed) {
      ::close(fd);
      error = "it is the recording being replayed";
      return {};
    }
    return {fd, false};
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
  ::close(file.fd);
  file.fd = -1;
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
                   std::function<void(const std::string&)> on_error)
    : fd_(fd),
      scheduler_(scheduler),
      random_(random),
      game_(game),
      checks_(std::move(checks)),
      on_error_(std::move(on_error)),
      written_(scheduler.Now()) {
  Write("# " + first_line);
  random_.Observe([this](float x) { Drawn(x); });
  scheduler_.Attach(every_second_, [this] { Checks(false); });
}

Recorder::~Recorder() {
  random_.Observe(nullptr);
  if (fd_ >= 0) ::close(fd_);
}

void Recorder::Finish() {
  if (fd_ < 0) return;
  Checks(true);
  random_.Observe(nullptr);
  scheduler_.Detach(every_second_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void Recorder::Key(const char* what, std::int16_t code, const std::function<void()>& forward) {
  if (fd_ < 0) {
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
  if (fd_ < 0) return;
  WaitUntil(scheduler_.Now());
  for (const auto& [path, value] : checks_(whole)) Write("expect " + path + " " + value);
}

void Recorder::WaitUntil(std::int64_t t) {
  while (written_ < t && fd_ >= 0) {
    const std::int64_t step = std::min(t - written_, kMaxLineMs);
    written_ += step;
    Write("wait " + std::to_string(step));
  }
}

void Recorder::Write(const std::string& line) {
  if (fd_ < 0) return;
  // One write per line, straight to the file: a program killed a moment later keeps it.
  const std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
      ::close(fd_);
      fd_ = -1;
      random_.Observe(nullptr);
      scheduler_.Detach(every_second_);
      if (on_error_) on_error_(why);
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace plontrik
