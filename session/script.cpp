/*
 * Turns script text into checked ScriptLine values and reads a script stream one line at a time
 * with a bounded buffer. ParseScriptLine splits a line with Words, picks the command from the
 * first word, and reads the arguments with ParseKey, Ms (over ParseMilliseconds), Between and
 * AfterFirstWord; a refusal goes into the caller's `error` without a line prefix. ScriptReader
 * keeps the unread bytes of `buffer_` from `start_` on: Next looks for the next '\n' there and
 * calls Fill only when none is buffered, and Fill drops the bytes already handed out before
 * appending a new chunk.
 */
#include "session/script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <sstream>
#include <utility>

#include "platform/key_codes.h"
#include "platform/printable.h"

namespace plontrik {

namespace {

// Only '\t' through '\r' (\t \n \v \f \r) and the space count, never a locale's own white space,
// and the carriage return of a CRLF line end falls in that range.
bool Space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view SkipSpace(std::string_view s) {
  while (!s.empty() && Space(s.front())) s.remove_prefix(1);
  return s;
}

}  // namespace

// The views point into `line`, so they stay valid only while the caller's text does. Example: "
// tap  j \r" gives {"tap", "j"}; the `i > start` check drops the empty run the trailing white
// space would leave.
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

// Example: "  shot my picture.png \r" gives "my picture.png": the inner space stays, the trailing
// "\r" of a CRLF line goes.
std::string_view AfterFirstWord(std::string_view line) {
  line = SkipSpace(line);
  while (!line.empty() && !Space(line.front())) line.remove_prefix(1);
  line = SkipSpace(line);
  while (!line.empty() && Space(line.back())) line.remove_suffix(1);
  return line;
}

Milliseconds ParseMilliseconds(std::string_view word) {
  Milliseconds m;
  // Anything but plain digits ("-5", "+5", "5ms", "") stays kNotANumber before from_chars is
  // asked.
  if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) return m;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // A value past uint64 and one past kMaxLineMs are both kTooLarge, so a 30-digit number reads as
  // too large rather than as not a number.
  if (ec == std::errc::result_out_of_range || (ec == std::errc{} && v > kMaxLineMs)) {
    m.status = Milliseconds::Status::kTooLarge;
  } else if (ec == std::errc{} && end == word.data() + word.size()) {
    m.status = Milliseconds::Status::kOk;
    m.ms = static_cast<std::int64_t>(v);
  }
  return m;
}

std::optional<std::int16_t> ParseKey(std::string_view word) {
  static constexpr std::pair<std::string_view, std::int16_t> kNames[] = {
      {"enter", vk::Enter}, {"space", vk::Space}, {"left", vk::Left},
      {"up", vk::Up},       {"right", vk::Right}, {"down", vk::Down},
      {"j", vk::J},         {"n", vk::N},         {"esc", 27},
  };
  // The copy is lowered so "ESC", "Esc" and "esc" all give 27; the lambda takes unsigned char so a
  // byte above 127 is not handed to tolower as a negative value.
  std::string lower(word);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [name, code] : kNames) {
    if (lower == name) return code;
  }
  // With no name matched, the whole word must be a decimal int16: "-1" is taken, "40000" (out of
  // range) and "12x" (end not reached) are not.
  std::int16_t v{};
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return v;
}

namespace {

using Kind = ScriptLine::Kind;

// A number of milliseconds for the line's command; nothing, after saying why, when the word
// is not one.
std::optional<std::int64_t> Ms(std::string_view cmd, std::string_view word, std::string& error) {
  const Milliseconds m = ParseMilliseconds(word);
  switch (m.status) {
    case Milliseconds::Status::kOk:
      return m.ms;
    case Milliseconds::Status::kTooLarge:
      error = std::string(cmd) + ": " + Printable(word) +
              " ms is too large; a line may take at most " + std::to_string(kMaxLineMs) +
              " ms (24 hours)";
      return std::nullopt;
    case Milliseconds::Status::kNotANumber:
      break;
  }
  // Only kNotANumber gets here; `until` has its number as its last word, hence the different
  // wording.
  error = cmd == "wait" ? "wait takes a number of milliseconds"
                        : std::string(cmd) + " needs a number of milliseconds last";
  return std::nullopt;
}

// The text from `from` (a word of `line`) up to `to` (a later word, or the end), trimmed.
std::string_view Between(std::string_view line, std::string_view from, const char* to) {
  // `from` and `to` must point into `line`'s own bytes: the offsets are taken by pointer
  // difference. Example: in "until a.b  x y  500", from "x" to "500" gives "x y  ", trimmed to "x
  // y", its inner spaces as written.
  const auto begin = static_cast<std::size_t>(from.data() - line.data());
  const auto end = static_cast<std::size_t>(to - line.data());
  std::string_view raw = line.substr(begin, end - begin);
  while (!raw.empty() && Space(raw.back())) raw.remove_suffix(1);
  return raw;
}

}  // namespace

std::optional<ScriptLine> ParseScriptLine(std::string_view text, int number, std::string& error) {
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  if (number == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::vector<std::string_view> words = Words(text);
  ScriptLine line;
  // Words never yields an empty word, so words[0][0] exists; any first word starting with '#'
  // makes the line a comment.
  if (words.empty() || words[0][0] == '#') return line;
  const std::string_view cmd = words[0];
  const std::size_t args = words.size() - 1;
  static constexpr std::pair<std::string_view, Kind> kKeys[] = {
      {"down", Kind::kDown}, {"up", Kind::kUp}, {"tap", Kind::kTap}, {"release", Kind::kRelease}};
  // The four key commands take exactly one argument, read alike; only the Kind differs.
  for (const auto& [name, kind] : kKeys) {
    if (cmd != name) continue;
    if (args != 1) {
      error = std::string(cmd) + " takes one key";
      return std::nullopt;
    }
    const auto key = ParseKey(words[1]);
    if (!key) {
      error = "not a key: '" + Printable(words[1]) + "'";
      return std::nullopt;
    }
    line.kind = kind;
    line.key = *key;
    return line;
  }
  if (cmd == "wait") {
    if (args != 1) {
      error = "wait takes a number of milliseconds";
      return std::nullopt;
    }
    const auto ms = Ms(cmd, words[1], error);
    if (!ms) return std::nullopt;
    line.kind = Kind::kWait;
    line.ms = *ms;
    return line;
  }
  if (cmd == "random") {
    // -1 stands for "no number read", so a wrong count and a bad word both end in the range
    // check's error.
    double x = -1;
    if (args == 1) {
      std::istringstream in{std::string(words[1])};
      in >> x;
      // Requiring eof refuses trailing text such as "0.5x" that the stream would otherwise stop
      // before.
      if (!in || !in.eof()) x = -1;
    }
    const float f = static_cast<float>(x);
    // The test is made on the float too: a double just below 1 that rounds to 1.0f is refused, so
    // the stored value lies in [0, 1); NaN fails `x >= 0`.
    if (!(x >= 0 && f < 1.0f)) {
      error = "random takes a number from 0 up to (not including) 1";
      return std::nullopt;
    }
    line.kind = Kind::kRandom;
    line.random = f;
    return line;
  }
  if (cmd == "dump") {
    if (args != 0) {
      error = "dump takes no argument";
      return std::nullopt;
    }
    line.kind = Kind::kDump;
    return line;
  }
  if (cmd == "shot") {
    // Taken from the raw text, not the words, so a file name with spaces stays whole.
    const std::string_view name = AfterFirstWord(text);
    if (name.empty()) {
      error = "shot takes a file name";
      return std::nullopt;
    }
    line.kind = Kind::kShot;
    line.file = name;
    return line;
  }
  if (cmd == "language") {
    const auto language = args == 1 ? ParseLanguage(words[1]) : std::nullopt;
    if (!language) {
      error = "language takes da or en";
      return std::nullopt;
    }
    line.kind = Kind::kLanguage;
    line.language = *language;
    return line;
  }
  if (cmd == "until") {
    // until PATH VALUE MAX_MS, where VALUE is everything between PATH and MAX_MS.
    if (args < 3) {
      error = "until takes a path, a value and a number of milliseconds";
      return std::nullopt;
    }
    // The last word is the time; with at least three arguments "until score 1 2 300" gives path
    // "score", value "1 2" and 300 ms.
    const auto ms = Ms(cmd, words.back(), error);
    if (!ms) return std::nullopt;
    line.kind = Kind::kUntil;
    line.ms = *ms;
    line.path = words[1];
    line.value = Between(text, words[2], words.back().data());
    return line;
  }
  if (cmd == "expect") {
    // expect PATH VALUE, where VALUE is the rest of the line.
    if (args < 2) {
      error = "expect takes a path and a value";
      return std::nullopt;
    }
    line.kind = Kind::kExpect;
    line.path = words[1];
    // The value runs to the end of the text; Between trims its trailing white space, a CRLF "\r"
    // included.
    line.value = Between(text, words[2], text.data() + text.size());
    return line;
  }
  error = "unknown command '" + Printable(cmd) + "'";
  return std::nullopt;
}

bool ScriptReader::Fill() {
  if (at_end_) return false;
  // Dropping the handed-out prefix first keeps the buffer to the unread bytes, so it does not grow
  // with the script.
  buffer_.erase(0, start_);
  start_ = 0;
  char chunk[65536];
  const std::ptrdiff_t n = file_.ReadSome(chunk, sizeof chunk);
  if (n > 0) {
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  // 0 from ReadSome is the end of the file; only a negative count records errno as an error.
  if (n < 0) error_ = errno;
  at_end_ = true;
  return false;
}

std::string ScriptReader::TooLongError() {
  return "longer than " + std::to_string(kMaxScriptLineBytes) + " bytes, which no script line is";
}

bool ScriptReader::Next(std::string& line) {
  // Once a line was too long every later call returns false, so reading never resumes inside that
  // line.
  if (too_long_) return false;
  for (;;) {
    const std::size_t newline = buffer_.find('\n', start_);
    const std::size_t length =
        newline != std::string::npos ? newline - start_ : buffer_.size() - start_;
    // Looked at before reading on, so a stream without line ends is never held whole.
    if (length > kMaxScriptLineBytes) {
      too_long_ = true;
      return false;
    }
    if (newline != std::string::npos) {
      line.assign(buffer_, start_, length);
      // The consumed bytes stay in the buffer until the next Fill erases them.
      start_ = newline + 1;
      return true;
    }
    if (!Fill()) break;
  }
  // The last line may lack its '\n'; after a read error, what came before the error is not
  // run as a line of its own, since the rest of it is missing.
  if (error_ != 0 || start_ == buffer_.size()) return false;
  line.assign(buffer_, start_);
  // Moving start_ to the end makes the next call return false, as Fill also refuses once at_end_
  // is set.
  start_ = buffer_.size();
  return true;
}

}  // namespace plontrik
