// The baseline for the start: the least SDL program that opens a 640 x 480 window, fills it
// once and prints the wall clock (ns) when the frame is in the window, as the startup probe
// does for the game. It sends its frame the way the game does on X11, through the plain
// shared-memory framebuffer, so the two differ only in what the game does besides.
#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstring>

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640,
                                   480, SDL_WINDOW_SHOWN);
  SDL_Surface* s = w ? SDL_GetWindowSurface(w) : nullptr;
  if (!s || SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0x3A, 0x5F, 0x2B)) != 0 ||
      SDL_UpdateWindowSurface(w) != 0) {
    return 1;
  }
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::printf("%lld\n", static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec);
  SDL_Quit();
  return 0;
}
