// Starts exactly as the game does and prints the wall clock (ns) once the first frame is in
// the window, then quits: bench/startup.sh subtracts the moment it started the process.
#include <time.h>

#include <cstdio>

#include "game/frm_game.h"
#include "game/game_window.h"
#include "platform/built_in.h"
#include "platform/sdl/sdl_host.h"

int main() {
  plontrik::SdlHost host(PLONTRIK_BUILD_DIR);
  plontrik::frmGame game(host);
  game.Form_Load();
  if (!host.Open("Plontrik", plontrik::BuiltInPicture("icon64.png", "icon"))) {
    return 1;
  }
  host.OnPresent([&host](double, double) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::printf("%lld\n", static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec);
    std::fflush(stdout);
    host.End();
  });
  plontrik::GameWindow window(game);
  host.Run(window);
  return 0;
}
