#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace plontrik {

// The game's random source: values uniform in [0, 1).
class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed);

  // Mixes a clock reading into the state rather than replacing it, so two re-seeds in the
  // same clock reading still give independent draws.
  void Randomize(std::int64_t clock);
  // The next value in [0, 1): a queued one first, else the generator's.
  float Rnd();
  // Makes a later Rnd() return x; several calls queue in order (scripted runs).
  void Queue(float x) { queued_.push_back(x); }
  // Told every value Rnd() hands out, after it is drawn (a recording writes them down).
  void Observe(std::function<void(float)> observer) { observer_ = std::move(observer); }

 private:
  std::uint64_t state_;
  std::deque<float> queued_;
  std::function<void(float)> observer_;
};

}  // namespace plontrik
