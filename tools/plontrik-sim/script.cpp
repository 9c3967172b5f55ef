/*
 * Turns script text into lines and words. ScriptReader pulls the script from a file descriptor in
 * 64 KiB chunks and hands it out one line at a time; Words, AfterFirstWord and ParseMilliseconds
 * split and read a line, all taking space and tab through carriage return as blanks.
 */
#include "tools/plontrik-sim/script.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace plontrik {

namespace {

bool Space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view SkipSpace(std::string_view s) {
  while (!s.empty() && Space(s.front())) s.remove_prefix(1);
  return s;
}

}  // namespace

// Runs of blanks of any length separate words, and no blank is kept: "  wait  50\r" gives wait and
// 50.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && Space(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !Space(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The first word and the blanks around the rest are dropped, and inner blanks are kept: "shot  my
// file.png \r" gives "my file.png".
std::string_view AfterFirstWord(std::string_view line) {
  line = SkipSpace(line);
  while (!line.empty() && !Space(line.front())) line.remove_prefix(1);
  line = SkipSpace(line);
  while (!line.empty() && Space(line.back())) line.remove_suffix(1);
  return line;
}

Milliseconds ParseMilliseconds(std::string_view word) {
  Milliseconds m;
  // Only plain digits get past this: a sign, a letter or an empty word returns m as it was made.
  if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) return m;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // A number past uint64_t, or above kMaxLineMs, is kTooLarge rather than unreadable.
  if (ec == std::errc::result_out_of_range || (ec == std::errc{} && v > kMaxLineMs)) {
    m.status = Milliseconds::Status::kTooLarge;
  } else if (ec == std::errc{} && end == word.data() + word.size()) {
    m.status = Milliseconds::Status::kOk;
    m.ms = static_cast<std::int64_t>(v);
  }
  return m;
}

bool ScriptReader::Fill() {
  if (at_end_) return false;
  buffer_.erase(0, start_);
  start_ = 0;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    // An interrupted read is retried. End of file (0) or any other error ends the input for good,
    // and an error is kept in error_.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    at_end_ = true;
    return false;
  }
}

bool ScriptReader::Next(std::string& line) {
  for (;;) {
    const std::size_t newline = buffer_.find('\n', start_);
    if (newline != std::string::npos) {
      // The line excludes its '\n'; a '\r' before it stays in the line, and Words counts it as a
      // blank.
      line.assign(buffer_, start_, newline - start_);
      start_ = newline + 1;
      return true;
    }
    if (!Fill()) break;
  }
  // The last line may lack its '\n'; after a read error, what came before the error is not
  // run as a line of its own, since the rest of it is missing.
  if (error_ != 0 || start_ == buffer_.size()) return false;
  line.assign(buffer_, start_);
  start_ = buffer_.size();
  return true;
}

}  // namespace plontrik
