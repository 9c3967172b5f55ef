// The baseline for CPU use: a window that presents a whole 640 x 480 frame every 10 ms
// through an SDL renderer, the simplest way to show a game that draws every main tick.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("naive", 0, 0, 640, 480, SDL_WINDOW_SHOWN);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
  SDL_Texture* t =
      r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 640, 480)
        : nullptr;
  if (!t) return 1;
  std::vector<std::uint32_t> frame(640 * 480);
  const Uint64 start = SDL_GetTicks64();
  for (std::uint32_t n = 0; SDL_GetTicks64() - start < seconds * 1000; ++n) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint32_t>(i + n);
    SDL_UpdateTexture(t, nullptr, frame.data(), 640 * 4);
    SDL_RenderCopy(r, t, nullptr, nullptr);
    SDL_RenderPresent(r);
    SDL_Delay(10);
  }
  SDL_Quit();
  return 0;
}
