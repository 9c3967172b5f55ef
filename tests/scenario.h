#pragma once
// A game on the headless host driven by scenario lines, for the tests of the rules.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/plontrik-sim/sim.h"
#ifdef __EMSCRIPTEN__
#include "web/wasm_stand_ins.h"
#endif

namespace plontrik::testing {

// What a scenario's `shot` draws and writes with: the label text and PNG files, as plontrik-sim
// has them; the rule tests in WebAssembly have neither and hand in stand-ins of their own.
inline ShotTools ScenarioShotTools() {
#ifdef __EMSCRIPTEN__
  return NoShots();
#else
  return LabelTextAndPng();
#endif
}

class Scenario {
 public:
  explicit Scenario(std::uint64_t seed = 1, std::filesystem::path app_path = PLONTRIK_BUILD_DIR)
      : sim_(seed, std::move(app_path), out_, err_, Language::kDanish, ScenarioShotTools()) {}

  // Runs script lines ("tap Space", "wait 10", ...); a line that fails fails the test.
  void Run(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (auto code = sim_.RunLine(line, number)) {
        ADD_FAILURE() << "script line " << number << " (" << line << ") stopped with " << *code
                      << ": " << err_.str();
        return;
      }
    }
  }

  // Takes the game from the title panel to play, as a player does: Space, Up or Down until
  // the clock shows `minutes`, Enter, Space. Returns the moment play began, from which the
  // flight timer counts. The first throw comes from the seed.
  std::int64_t StartShift(int minutes = kDefaultMinutes) {
    return Start(minutes, nullptr, nullptr);
  }
  // The same, with the first throw fixed by its two draws (kCpu, kSpeed100, ... below).
  std::int64_t StartShift(int minutes, const char* kind, const char* speed) {
    return Start(minutes, kind, speed);
  }

  Json State() const { return sim_.State(); }
  // A value of the state by dotted path, as a number.
  double Num(const std::string& path) const {
    const Json s = State();
    const Json* v = s.Find(path);
    EXPECT_NE(v, nullptr) << path;
    return v ? (v->kind == Json::Kind::kBool ? (v->boolean ? 1 : 0) : v->number) : 0;
  }
  std::string Str(const std::string& path) const {
    const Json s = State();
    const Json* v = s.Find(path);
    EXPECT_NE(v, nullptr) << path;
    return v ? v->string : "";
  }

  frmGame& game() { return sim_.game(); }
  HeadlessHost& host() { return sim_.host(); }
  std::int64_t Now() const { return sim_.host().Now(); }
  std::string Errors() const { return err_.str(); }
  std::string Output() const { return out_.str(); }

 private:
  static constexpr int kDefaultMinutes = 2;  // what the length panel shows first

  std::int64_t Start(int minutes, const char* kind, const char* speed) {
    Run("tap Space\nwait 10");
    for (int m = kDefaultMinutes; m > minutes; --m) Run("tap Down\nwait 10");
    for (int m = kDefaultMinutes; m < minutes; ++m) Run("tap Up\nwait 10");
    EXPECT_EQ(sim_.game().clockMinutes, minutes);
    Run("tap Enter\nwait 10");
    if (kind) Run(std::string("random ") + kind + "\nrandom " + speed);
    Run("tap Space\nwait 10");
    EXPECT_EQ(sim_.game().gameState, stPlaying);
    return Now();
  }

  std::ostringstream out_;
  std::ostringstream err_;
  Sim sim_;
};

// Queued draws that fix a throw: the kind is floor(x * 3), the leftward speed
// floor(y * 136 + 45).
constexpr const char* kCpu = "0.1";
constexpr const char* kRam = "0.5";
constexpr const char* kGfx = "0.9";
constexpr const char* kSpeed100 = "0.4045";  // itemVX -100: lands at 3200, past the worker
// itemVX -150: at flight tick 51 the item passes 1350, in reach of the worker at 600.
constexpr const char* kCaughtAt600 = "0.7725";

// Moves virtual time on to the moment t, which must not have passed.
inline void WaitUntil(Scenario& sc, std::int64_t t) {
  ASSERT_GE(t, sc.Now());
  sc.Run("wait " + std::to_string(t - sc.Now()));
}

}  // namespace plontrik::testing
