// Exec to the first frame of the Windows window: starts the game exactly as plontrik.exe does,
// prints the wall clock when the first frame was drawn (ns since 1970), and ends.
#include <cstdint>
#include <cstdio>

#include "app/play_in_window.h"
#include "hosts/windows/win32.h"

int wmain() {
  plontrik::WinHost host(plontrik::ResolveAppPath());
  host.OnPresent([&host](double, double) {
    if (host.Presents() != 1) return;
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    const std::uint64_t t = (std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
    std::printf("%lld\n", static_cast<long long>(t - 116444736000000000ULL) * 100);
    host.End();
  });
  return plontrik::PlayInWindow(host);
}
