/*
 * Finds where the player's log file goes and copies what a stream says into it. For its lifetime,
 * StreamLog puts a Tee in place of the stream's buffer. The Tee passes everything on to the
 * stream's earlier buffer and keeps a copy in the file, which is opened at the first write and
 * capped at kMaxBytes.
 */
#include "session/log_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/os_files.h"
#include "platform/printable.h"

namespace plontrik {

std::optional<std::filesystem::path> LogFilePath(const char* xdg_state_home, const char* home) {
  // Only absolute directories count; an unset or relative one is skipped. With HOME=/home/a alone,
  // the path is /home/a/.local/state/plontrik/plontrik.log.
  const auto absolute = [](const char* dir) { return dir != nullptr && dir[0] == '/'; };
  std::filesystem::path state;
  if (absolute(xdg_state_home)) {
    state = xdg_state_home;
  } else if (absolute(home)) {
    state = std::filesystem::path(home) / ".local" / "state";
  } else {
    return std::nullopt;
  }
  return state / "plontrik" / "plontrik.log";
}

std::optional<std::filesystem::path> WindowsLogFilePath(const std::filesystem::path& app_data) {
  if (!app_data.is_absolute()) return std::nullopt;
  return app_data / "Plontrik" / "plontrik.log";
}

std::optional<std::filesystem::path> PlayerLogFilePath() {
#ifdef _WIN32
  return WindowsLogFilePath(EnvironmentPath("APPDATA"));
#else
  return LogFilePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
#endif
}

StreamLog::StreamLog(std::ostream& stream, std::filesystem::path file)
    : stream_(stream), own_(stream.rdbuf()), tee_(own_, std::move(file)) {
  // The tee forwards to own_, the stream's earlier buffer, which the destructor puts back after a
  // flush.
  stream_.rdbuf(&tee_);
}

StreamLog::~StreamLog() {
  stream_.flush();
  stream_.rdbuf(own_);
}

StreamLog::Tee::~Tee() {
  if (log_) std::fclose(log_);
}

void StreamLog::Tee::Keep(const char* s, std::size_t n) {
  const std::lock_guard lock(mutex_);
  // The file is opened once, at the first write. A failure is reported once on the stream and
  // never retried.
  if (!tried_) {
    tried_ = true;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // Text mode: on Windows the log gets the line ends its editors expect.
    log_ = ec ? nullptr : OpenStdioFile(file_, "w");
    if (!log_) {
      const std::string why = ec ? ec.message() : std::strerror(errno);
      const std::string said = "plontrik: cannot write the log " + Printable(file_.string()) +
                               " (" + why + "); what is said here is not kept\n";
      to_->sputn(said.data(), static_cast<std::streamsize>(said.size()));
    }
  }
  if (!log_ || kept_ >= kMaxBytes) return;
  // A write that would pass the cap is not kept in part: a closing note goes in its place and
  // kept_ is set to the cap, so nothing more is kept. The stream still gets everything.
  if (kept_ + n > kMaxBytes) {
    if (!ends_line_) std::fputc('\n', log_);
    std::fputs("plontrik: the log ends here; more was said on stderr\n", log_);
    std::fflush(log_);
    kept_ = kMaxBytes;
    return;
  }
  std::fwrite(s, 1, n, log_);
  kept_ += n;
  if (n > 0) ends_line_ = s[n - 1] == '\n';
}

StreamLog::Tee::int_type StreamLog::Tee::overflow(int_type c) {
  // End of file is written nowhere, and not_eof reports success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  Keep(&ch, 1);
  return to_->sputc(ch);
}

std::streamsize StreamLog::Tee::xsputn(const char_type* s, std::streamsize n) {
  if (n > 0) Keep(s, static_cast<std::size_t>(n));
  return to_->sputn(s, n);
}

int StreamLog::Tee::sync() {
  {
    const std::lock_guard lock(mutex_);
    if (log_) std::fflush(log_);
  }
  return to_->pubsync();
}

}  // namespace plontrik
