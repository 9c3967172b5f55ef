// Feeds the bytes as a script to the scenario runner, one line at a time, the way
// plontrik-sim reads a file, but on past a line that stops the run, so one input reaches
// more of the parser.
//
// Kept fast and harmless on purpose:
// - `wait` and `until` lines asking for more than 10 s of virtual time are skipped, and an
//   input stops after 60 s of virtual time in all;
// - `shot` lines are skipped: they write a file wherever the line says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "session/script.h"
#include "tools/plontrik-sim/sim.h"

namespace {

constexpr std::int64_t kMaxWaitMs = 10'000;
constexpr std::int64_t kMaxTotalMs = 60'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::ostringstream out;
  std::ostringstream err;
  plontrik::Sim sim(1, PLONTRIK_APP_PATH, out, err);
  std::int64_t total_ms = 0;
  int number = 0;
  std::size_t at = 0;
  while (at <= script.size()) {
    std::size_t end = script.find('\n', at);
    if (end == std::string_view::npos) end = script.size();
    const std::string_view line = script.substr(at, end - at);
    at = end + 1;
    ++number;

    const auto words = plontrik::Words(line);
    if (!words.empty() && words[0] == "shot") continue;
    if (!words.empty() && (words[0] == "wait" || words[0] == "until")) {
      const plontrik::Milliseconds m = plontrik::ParseMilliseconds(words.back());
      if (m.status == plontrik::Milliseconds::Status::kOk) {
        if (m.ms > kMaxWaitMs) continue;
        total_ms += m.ms;
        if (total_ms > kMaxTotalMs) break;
      }
    }
    // A stop code (1: an `until` or `expect` not met, 2: a bad line) is an answer, not a
    // fault. The window's replay reads lines with the same parser: a line it refuses must be
    // one the runner refuses too.
    std::string error;
    const bool parses = plontrik::ParseScriptLine(line, number, error).has_value();
    const auto code = sim.RunLine(line, number);
    if (code && *code != 1 && *code != 2) std::abort();
    if (!parses && code != 2) std::abort();
  }
  // Whatever the script did, the state still prints as JSON that reads back.
  const std::string dump = sim.State().Dump();
  if (!plontrik::ParseJson(dump)) std::abort();
  return 0;
}
