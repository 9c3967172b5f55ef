#pragma once
// How a script reads as text, shared by plontrik-sim and its fuzzer, so both split a line alike.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/language.h"
#include "platform/os_files.h"
#include "session/limits.h"

namespace plontrik {

// The words of a line, split at ASCII white space (space, \t, \n, \v, \f, \r). The same
// bytes split the same way whatever the locale, so a script means one thing everywhere.
std::vector<std::string_view> Words(std::string_view line);

// The line after its first word, without the white space around it: a name that may hold
// spaces (`shot my picture.png`). Empty when there is nothing after the first word.
std::string_view AfterFirstWord(std::string_view line);

// A word read as a number of milliseconds for `wait` and `until`.
struct Milliseconds {
  enum class Status { kOk, kNotANumber, kTooLarge };
  Status status = Status::kNotANumber;
  std::int64_t ms = 0;
};
// Plain decimal digits only; a number past kMaxLineMs, however many digits, is too large.
Milliseconds ParseMilliseconds(std::string_view word);

// A key by decimal 16-bit code or by name (Enter Space Left Up Right Down J N Esc, any case).
std::optional<std::int16_t> ParseKey(std::string_view word);

// One script line, read and checked but not run: the runner and the window's replay share it,
// so a line means the same to both and is refused by both in the same words.
struct ScriptLine {
  enum class Kind {
    kNothing,
    kDown,
    kUp,
    kTap,
    kRelease,
    kWait,
    kUntil,
    kRandom,
    kExpect,
    kDump,
    kShot,
    kLanguage
  };
  Kind kind = Kind::kNothing;
  std::int16_t key = 0;
  // wait: the time to advance; until: the most time to advance.
  std::int64_t ms = 0;
  float random = 0;
  // until and expect: the state's path and the value as written.
  std::string path;
  std::string value;
  // shot: the file name.
  std::string file;
  // language: the panels' language.
  Language language = Language::kDanish;
};
// A line (its number counts for a byte-order mark on line 1): the command, or nothing with
// `error` saying what is wrong (without the "line N: " in front). Comments (#) and empty lines
// are kNothing.
std::optional<ScriptLine> ParseScriptLine(std::string_view text, int number, std::string& error);

// Reads a script one line at a time from an open file, so a script can be a file, a pipe or a
// terminal and is run as it arrives; the file is closed with the reader. A read error is kept, not
// taken for the end, and so is a line longer than kMaxScriptLineBytes: reading stops before it.
class ScriptReader {
 public:
  explicit ScriptReader(File file) : file_(std::move(file)) {}
  // The next line without its '\n'; false at the end, on a read error or at a line too long.
  bool Next(std::string& line);
  // errno of the read that failed, 0 when the script was read to its end.
  int error() const { return error_; }
  // Reading stopped at a line longer than kMaxScriptLineBytes, the one after the last given.
  bool too_long() const { return too_long_; }
  // What is wrong with that line, in the words of a bad line (without the "line N: ").
  static std::string TooLongError();

 private:
  bool Fill();

  File file_;
  int error_ = 0;
  bool at_end_ = false;
  bool too_long_ = false;
  std::string buffer_;
  std::size_t start_ = 0;
};

}  // namespace plontrik
