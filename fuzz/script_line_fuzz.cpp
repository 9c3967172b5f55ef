// The script line parser alone, line by line, without a game behind it: many times faster than
// script_fuzz, so it reaches the corners of the parser that one does not. For every line:
// - a refusal says why, in words a terminal shows as they are (no control bytes);
// - the white space a line is wrapped in changes nothing, a '\r' of a file saved on Windows
//   and a tab of an editor among it, nor does the line's number past the first;
// - a command written back in plain form reads as the same command, the random values as the
//   recorder writes them among it, so a recording reads back exactly what was played.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "session/recording.h"
#include "session/script.h"

namespace {

using plontrik::ScriptLine;
using Kind = ScriptLine::Kind;

bool Same(const ScriptLine& a, const ScriptLine& b) {
  return a.kind == b.kind && a.key == b.key && a.ms == b.ms &&
         std::bit_cast<std::uint32_t>(a.random) == std::bit_cast<std::uint32_t>(b.random) &&
         a.path == b.path && a.value == b.value && a.file == b.file && a.language == b.language;
}

bool Same(const std::optional<ScriptLine>& a, const std::string& a_error,
          const std::optional<ScriptLine>& b, const std::string& b_error) {
  if (a.has_value() != b.has_value()) return false;
  return a ? Same(*a, *b) : a_error == b_error;
}

// The command in the plainest words that mean it, or nothing for a comment or an empty line.
std::optional<std::string> Written(const ScriptLine& line) {
  switch (line.kind) {
    case Kind::kNothing:
      return std::nullopt;
    case Kind::kDown:
      return "down " + std::to_string(line.key);
    case Kind::kUp:
      return "up " + std::to_string(line.key);
    case Kind::kTap:
      return "tap " + std::to_string(line.key);
    case Kind::kRelease:
      return "release " + std::to_string(line.key);
    case Kind::kWait:
      return "wait " + std::to_string(line.ms);
    case Kind::kUntil:
      return "until " + line.path + " " + line.value + " " + std::to_string(line.ms);
    case Kind::kRandom:
      return "random " + plontrik::FloatText(line.random);
    case Kind::kExpect:
      return "expect " + line.path + " " + line.value;
    case Kind::kDump:
      return "dump";
    case Kind::kShot:
      return "shot " + line.file;
    case Kind::kLanguage:
      return "language " + std::string(plontrik::LanguageCode(line.language));
  }
  return std::nullopt;
}

void CheckLine(std::string_view text, int number) {
  std::string error;
  const std::optional<ScriptLine> line = plontrik::ParseScriptLine(text, number, error);
  if (!line) {
    if (error.empty()) std::abort();
    for (const char c : error) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    }
  }

  // On line 1 a byte-order mark counts only at the very start, so line 2 stands for the rest.
  const std::string wrapped = " \t" + std::string(text) + " \r";
  std::string wrapped_error;
  const auto wrapped_line = plontrik::ParseScriptLine(wrapped, 2, wrapped_error);
  std::string later_error;
  const auto later = plontrik::ParseScriptLine(text, 2, later_error);
  if (!Same(later, later_error, wrapped_line, wrapped_error)) std::abort();
  if (!text.starts_with("\xEF\xBB\xBF") && !Same(line, error, later, later_error)) std::abort();

  if (!line) return;
  const std::optional<std::string> written = Written(*line);
  if (!written) return;
  std::string again_error;
  const auto again = plontrik::ParseScriptLine(*written, 2, again_error);
  if (!again || !Same(*line, *again)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Split as ScriptReader splits a file: at '\n', the last line with or without one.
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  int number = 0;
  std::size_t at = 0;
  while (at < script.size()) {
    std::size_t end = script.find('\n', at);
    if (end == std::string_view::npos) end = script.size();
    CheckLine(script.substr(at, end - at), ++number);
    at = end + 1;
  }
  return 0;
}
