// The SDL host's pause on its real clock, with SDL's dummy drivers: the loop as it runs in the
// window (tests/real_clock.h).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "hosts/sdl/sdl_host.h"
#include "real_clock.h"
#include "sdl_dummy.h"

namespace plontrik {
namespace {

// On SDL's dummy drivers.
using SdlRealClock = testing::SdlDummyDrivers;

void Push(SDL_Event e) { SDL_PushEvent(&e); }

TEST_F(SdlRealClock, ResumesFromAPauseOnTheTickItStoodAt) {
  SdlHost host(PLONTRIK_BUILD_DIR);
  ASSERT_TRUE(host.Open("clock", nullptr));
  const auto press_p = [] {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = e.key.type = type;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = SDLK_p;
      e.key.keysym.scancode = SDL_SCANCODE_P;
      Push(e);
    }
  };
  const auto close = [] {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
  };
  testing::ExpectResumeOnTheTick(host, press_p, close);
}

}  // namespace
}  // namespace plontrik
