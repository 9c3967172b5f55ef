// The Windows host's pause on its real clock: the loop as it runs in the window, with no
// recording, whose rule for a stall would stand the clock still through a resume that forgot
// the pause (tests/real_clock.h). It needs a display for the window; without one it is skipped,
// and tests/windows/play_shift.sh runs it on its X server.

#include <gtest/gtest.h>

#include "hosts/windows/win32.h"
#include "hosts/windows/win_host.h"
#include "real_clock.h"

namespace plontrik {
namespace {

TEST(WinHostClock, TheWindowsHostResumesFromAPauseOnTheTickItStoodAt) {
  WinHost host(PLONTRIK_BUILD_DIR);
  if (!host.Open("Plontrik real clock", nullptr)) GTEST_SKIP() << "no window can be made here";
  HWND window = FindWindowW(nullptr, L"Plontrik real clock");
  ASSERT_NE(window, nullptr);
  // P by its scan code, as the keyboard sends it; the release with its previous state and
  // transition bits.
  constexpr LPARAM kPlace = 1 | (0x19 << 16);
  const auto press_p = [window] {
    PostMessageW(window, WM_KEYDOWN, 'P', kPlace);
    PostMessageW(window, WM_KEYUP, 'P', kPlace | (LPARAM{1} << 30) | (LPARAM{1} << 31));
  };
  const auto close = [window] { PostMessageW(window, WM_CLOSE, 0, 0); };
  testing::ExpectResumeOnTheTick(host, press_p, close);
}

}  // namespace
}  // namespace plontrik
