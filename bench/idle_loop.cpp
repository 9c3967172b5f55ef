// The baseline for idling: a loop that sleeps to absolute 10 ms deadlines of the steady clock,
// as the window host does on a start panel (its main tick is 10 ms), and does nothing else.
// What it costs is what waking up that often costs on this machine.
//
//   plontrik_idle_loop [SECONDS]   (default 10)
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  const std::int64_t start = std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
  const auto ticks = static_cast<std::int64_t>(seconds * 100);
  for (std::int64_t i = 1; i <= ticks; ++i) {
    const std::int64_t at = start + i * 10'000'000;
    timespec ts{static_cast<time_t>(at / 1'000'000'000), static_cast<long>(at % 1'000'000'000)};
    int rc;
    while ((rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr)) == EINTR) {
    }
    if (rc != 0) return 1;
  }
  return 0;
}
