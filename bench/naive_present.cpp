// The baseline for CPU use: a window that presents a whole frame every 10 ms through an SDL
// renderer, the simplest way to show a game that draws every main tick.
//   plontrik_naive_present [SECONDS [W H | fullscreen]]   640 x 480 by default; a W x H
//   window, or fullscreen with a frame of the screen's size.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  const bool fullscreen = argc > 2 && std::string(argv[2]) == "fullscreen";
  int width = argc > 3 ? std::atoi(argv[2]) : 640;
  int height = argc > 3 ? std::atoi(argv[3]) : 480;
  SDL_Window* w =
      SDL_CreateWindow("naive", 0, 0, width, height,
                       SDL_WINDOW_SHOWN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (w && fullscreen) {
    SDL_Delay(500);  // the window manager resizes it
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_GetWindowSize(w, &width, &height);
  }
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
  SDL_Texture* t =
      r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height)
        : nullptr;
  if (!t) return 1;
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(width) * height);
  const Uint64 start = SDL_GetTicks64();
  for (std::uint32_t n = 0; SDL_GetTicks64() - start < seconds * 1000; ++n) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint32_t>(i + n);
    SDL_UpdateTexture(t, nullptr, frame.data(), width * 4);
    SDL_RenderCopy(r, t, nullptr, nullptr);
    SDL_RenderPresent(r);
    SDL_Delay(10);
  }
  SDL_Quit();
  return 0;
}
