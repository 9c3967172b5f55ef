#pragma once
// What the program says on stderr, kept in a file as well: a player who started the game from
// a desktop or a menu has no terminal, and on Windows started from Explorer its stderr goes
// nowhere at all.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace plontrik {

// Where the log lies, from the values of XDG_STATE_HOME and HOME (null when unset):
// $XDG_STATE_HOME/plontrik/plontrik.log, or $HOME/.local/state/plontrik/plontrik.log when
// XDG_STATE_HOME is unset, empty or relative. Nothing when neither is an absolute path.
std::optional<std::filesystem::path> LogFilePath(const char* xdg_state_home, const char* home);
// On Windows: Plontrik\plontrik.log in %APPDATA%, beside the settings file.
std::optional<std::filesystem::path> WindowsLogFilePath(const std::filesystem::path& app_data);
// The log of the player running the game, by the rule of the system it runs on.
std::optional<std::filesystem::path> PlayerLogFilePath();

// While it lives, everything written to `stream` goes where it went before and into `file`
// too. The file (and its folder) is made, emptied, only when the first character comes: a run
// that says nothing writes nothing and leaves the log of the last run that did. Each message
// reaches the disk as the stream is flushed, so a run that crashes keeps what it said. Past
// kMaxBytes the rest goes to the stream alone, after one line saying so. A log that cannot be
// written is said once, on the stream alone, and the stream goes on as before.
class StreamLog {
 public:
  StreamLog(std::ostream& stream, std::filesystem::path file);
  ~StreamLog();
  StreamLog(const StreamLog&) = delete;
  StreamLog& operator=(const StreamLog&) = delete;

  static constexpr std::size_t kMaxBytes = 64 * 1024;

 private:
  class Tee : public std::streambuf {
   public:
    Tee(std::streambuf* to, std::filesystem::path file) : to_(to), file_(std::move(file)) {}
    ~Tee() override;
    Tee(const Tee&) = delete;
    Tee& operator=(const Tee&) = delete;

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char_type* s, std::streamsize n) override;
    int sync() override;

   private:
    void Keep(const char* s, std::size_t n);
    std::streambuf* to_;
    std::filesystem::path file_;
    std::FILE* log_ = nullptr;
    bool tried_ = false;
    std::size_t kept_ = 0;
    bool ends_line_ = true;
    // Warnings may come from more than one thread; the file is written by one at a time.
    std::mutex mutex_;
  };

  std::ostream& stream_;
  std::streambuf* own_;
  Tee tee_;
};

}  // namespace plontrik
