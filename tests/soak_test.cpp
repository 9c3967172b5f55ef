// Hours of virtual play with random keys, checking after every tick what the rules promise
// whatever the player does. Four virtual hours by default (about 2 s, or 25 s under the
// sanitizers); the full day is
//   PLONTRIK_SOAK_HOURS=24 build/tests/plontrik_tests --gtest_filter='Soak.*'
// and PLONTRIK_SOAK_SEED replays a failing run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "platform/key_codes.h"
#include "player.h"
#include "scenario.h"

namespace plontrik {
namespace {

using testing::Scenario;

double EnvNumber(const char* name, double fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const double x = std::strtod(v, &end);
  return (end && *end == '\0' && x > 0) ? x : fallback;
}

// AddressSanitizer keeps freed memory in quarantine, so resident memory grows there for a
// while whatever the game does; under it, LeakSanitizer watches for leaks instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryIsMeasurable = false;
#else
constexpr bool kMemoryIsMeasurable = true;
#endif
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

// Resident memory of this process in kB, from /proc.
long ResidentKb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Why the state breaks a promise of the rules, or empty when it keeps them all.
// `was_falling`: the item was falling before this tick, so this tick may be the one that
// judges it at the box line.
std::string Broken(const frmGame& g, std::int32_t score_before, bool was_falling) {
  std::ostringstream why;
  const std::int16_t s = g.gameState;
  if (s != stIntro && s != stChooseTime && s != stReady && s != stPlaying && s != stShiftOver) {
    why << "gameState " << s << "; ";
  }
  if (g.workerX < -200 || g.workerX > 6200 || static_cast<std::int64_t>(g.workerX) % 100 != 0 ||
      static_cast<float>(static_cast<std::int64_t>(g.workerX)) != g.workerX) {
    why << "workerX " << g.workerX << "; ";
  }
  if (g.angerFrame < 1 || g.angerFrame > 3) why << "angerFrame " << g.angerFrame << "; ";
  if (g.angerCycles < 0 || g.angerCycles > 6) why << "angerCycles " << g.angerCycles << "; ";
  if (g.tmr_kast.Interval() < 5 || g.tmr_kast.Interval() > 25) {
    why << "flight interval " << g.tmr_kast.Interval() << "; ";
  }
  if ((g.itemDropped || was_falling) && g.img_hardware.Top > 5800) {
    why << "falling item at Top " << g.img_hardware.Top << "; ";
  }
  // Earnings move by one item's pay (5 to 25), a miss (-5), or start again at 0 on a new
  // game; anything else is a wrap or a stray write.
  const std::int64_t delta = std::int64_t{g.score} - score_before;
  if (delta != 0 && !(delta >= -5 && delta <= 25) && !(g.score == 0 && s == stIntro)) {
    why << "score " << score_before << " -> " << g.score << "; ";
  }
  return why.str();
}

TEST(Soak, HoursOfRandomKeysKeepEveryPromise) {
  const double hours = EnvNumber("PLONTRIK_SOAK_HOURS", 4);
  const auto seed = static_cast<std::uint64_t>(EnvNumber("PLONTRIK_SOAK_SEED", 20261213));
  SCOPED_TRACE("PLONTRIK_SOAK_SEED=" + std::to_string(seed) +
               " PLONTRIK_SOAK_HOURS=" + std::to_string(hours));
  constexpr std::int64_t kHourMs = 3'600'000;
  const auto total_ms = static_cast<std::int64_t>(hours * kHourMs);

  Scenario sc(seed);
  frmGame& g = sc.game();
  std::mt19937_64 keys(seed);
  // The keys the game reads, and now and then any 16-bit code at all. N is left out: it
  // would end the program at the closing panel, and the run is about playing on.
  constexpr std::int16_t kGameKeys[] = {vk::Enter, vk::Space, vk::Left, vk::Up,
                                        vk::Right, vk::Down,  vk::J};
  std::uniform_int_distribution<int> pick(0, 7);
  std::uniform_int_distribution<int> any_code(-32768, 32767);
  std::uniform_int_distribution<int> per_ms(0, 39);  // about 25 key events a second

  std::uint64_t ticks = sc.host().scheduler().TickCount();
  std::int32_t score = g.score;
  std::int16_t state = g.gameState;
  bool falling = g.itemDropped;
  long shifts = 0;
  long sorted = 0;
  // Half the shifts are played well on top of the random keys, so that the throws speed up
  // and the earnings climb; a skilled shift turns random after kSkilledSorts items, since
  // each sorted item puts a second on the clock and a good player never runs out of time.
  constexpr int kSkilledSorts = 60;
  bool skilled = false;
  int sorted_this_shift = 0;
  int fastest_interval = g.tmr_kast.Interval();
  long rss_first_hour = -1;
  for (std::int64_t ms = 1; ms <= total_ms; ++ms) {
    if (per_ms(keys) == 0) {
      std::int16_t code =
          pick(keys) < 7 ? kGameKeys[pick(keys) % 7] : static_cast<std::int16_t>(any_code(keys));
      if (code == vk::N) code = vk::Space;
      if (keys() % 5 < 3) {
        g.Form_KeyDown(code, 0);
      } else {
        g.Form_KeyUp(code, 0);
      }
    }
    if (skilled && sorted_this_shift < kSkilledSorts) testing::PlayWell(g);
    // Step through the ticks of this millisecond one by one: the scheduler asks before each
    // tick whether to stop, which is the moment to look at what the previous tick left.
    std::string why;
    auto check = [&] {
      if (sc.host().scheduler().TickCount() == ticks) return sc.host().Ended();
      ticks = sc.host().scheduler().TickCount();
      why = Broken(g, score, falling);
      if (!why.empty()) return true;
      if (g.gameState == stShiftOver && state != stShiftOver) ++shifts;
      if (g.score > score) ++sorted, ++sorted_this_shift;
      if (g.tmr_kast.Interval() < fastest_interval) fastest_interval = g.tmr_kast.Interval();
      if (g.gameState == stPlaying && state != stPlaying) {
        skilled = keys() % 2 == 0;
        sorted_this_shift = 0;
        // Some shifts start at the very ends of the earnings' range, where paying or fining
        // must hold at the limit instead of wrapping.
        const auto roll = keys() % 4;
        if (roll == 0) g.score = std::numeric_limits<std::int32_t>::max() - 40;
        if (roll == 1) g.score = std::numeric_limits<std::int32_t>::min() + 40;
      }
      score = g.score;
      state = g.gameState;
      falling = g.itemDropped;
      return sc.host().Ended();
    };
    sc.host().scheduler().RunUntil(sc.Now() + 1, check);
    ASSERT_TRUE(why.empty()) << why << "at " << sc.Now() << " ms\n" << sc.State().Dump();
    ASSERT_FALSE(sc.host().Ended()) << "at " << sc.Now() << " ms";
    sc.host().TakeSounds();  // the headless host lists every cue; keep the list short
    if (ms == kHourMs) rss_first_hour = ResidentKb();
  }

  // The game still goes round: shifts keep ending and new ones keep starting.
  EXPECT_GE(shifts, static_cast<long>(hours * 4)) << "shifts ended";
  EXPECT_GT(sorted, 0) << "items sorted";
  if (hours >= 1) {
    EXPECT_EQ(fastest_interval, 5) << "the throws never reached their fastest";
  }
  if (kMemoryIsMeasurable && rss_first_hour > 0) {
    const long rss_last = ResidentKb();
    EXPECT_LE(rss_last, rss_first_hour + 2048)
        << "resident memory grew from " << rss_first_hour << " kB after the first hour to "
        << rss_last << " kB at the end";
  }
}

}  // namespace
}  // namespace plontrik
