// Starts exactly as the game does (app/play_in_window.h) and prints the wall clock (ns) once
// the first frame is in the window, then quits: bench/measure.sh subtracts the moment it
// started the process.
#include <time.h>

#include <cstdio>

#include "app/play_in_window.h"

int main() {
  plontrik::SdlHost host(PLONTRIK_BUILD_DIR);
  host.OnPresent([&host](double, double) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::printf("%lld\n", static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec);
    std::fflush(stdout);
    host.End();
  });
  return plontrik::PlayInWindow(host);
}
