#include "platform/random.h"

namespace plontrik {

namespace {
// SplitMix64's finaliser: every input bit reaches every output bit.
std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
constexpr std::uint64_t kGolden = 0x9e3779b97f4a7c15ULL;
}  // namespace

RandomSource::RandomSource(std::uint64_t seed) : state_(Mix(seed + kGolden)) {}

void RandomSource::Randomize(std::int64_t clock) {
  state_ = Mix(state_ ^ Mix(static_cast<std::uint64_t>(clock) + kGolden));
}

float RandomSource::Rnd() {
  float x;
  if (!queued_.empty()) {
    x = queued_.front();
    queued_.pop_front();
  } else {
    state_ += kGolden;
    // 24 bits: every value is exact in a float and strictly below 1.
    x = static_cast<float>(Mix(state_) >> 40) * (1.0f / 16777216.0f);
  }
  if (observer_) observer_(x);
  return x;
}

}  // namespace plontrik
