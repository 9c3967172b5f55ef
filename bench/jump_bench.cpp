// A jump in a recording being watched: the frame at T made by replaying from the start on
// virtual time, in the five-minute shift. Beside it, the same recording run to its end in one
// go, the most a jump can cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "session/script.h"
#include "session/viewer.h"

namespace {

plontrik::Recording FiveMinutes() {
  std::ifstream in(PLONTRIK_SOURCE_DIR "/tests/scripts/five_minutes.sim");
  plontrik::Recording recording;
  int number = 0;
  for (std::string text; std::getline(in, text);) {
    ++number;
    std::string why;
    const auto line = plontrik::ParseScriptLine(text, number, why);
    using Kind = plontrik::ScriptLine::Kind;
    // The script's own lines that a recording has no place for.
    if (!line || line->kind == Kind::kNothing || line->kind == Kind::kUntil ||
        line->kind == Kind::kDump) {
      continue;
    }
    recording.emplace_back(number, *line);
  }
  return recording;
}

plontrik::Viewer::Setup Setup() {
  plontrik::Viewer::Setup setup;
  setup.app_path = PLONTRIK_BUILD_DIR;
  return setup;
}

// From the end back to a moment spread over the shift, each jump a whole replay up to it.
void BM_JumpBack(benchmark::State& state) {
  plontrik::Viewer viewer(FiveMinutes(), Setup());
  const std::int64_t length = viewer.Length();
  std::int64_t i = 0;
  for (auto _ : state) {
    viewer.JumpTo(length);
    const std::int64_t t = length * (1 + (i++ * 7) % 19) / 20;
    const auto start = std::chrono::steady_clock::now();
    viewer.JumpTo(t);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_JumpBack)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole recording from its start: the worst a jump back can be.
void BM_WholeReplay(benchmark::State& state) {
  plontrik::Viewer viewer(FiveMinutes(), Setup());
  for (auto _ : state) {
    viewer.JumpTo(0);
    viewer.JumpTo(viewer.Length());
  }
}
BENCHMARK(BM_WholeReplay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
