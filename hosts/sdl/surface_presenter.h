#pragma once
#include <SDL_rect.h>

#include <vector>

#include "platform/frame_view.h"
#include "platform/picture.h"
#include "session/screen_options.h"

struct SDL_Window;
struct SDL_Surface;

namespace plontrik {

// Sends the frame's changed rectangles to an SDL window, scaled: written straight into the
// window's surface (its shared memory under X; through a staging surface when its pixel format
// differs), then SDL_UpdateWindowSurfaceRects sends the rectangles drawn. The rectangles are
// kept from frame to frame, so a frame allocates nothing.
class SurfacePresenter {
 public:
  SurfacePresenter() = default;
  ~SurfacePresenter() { Release(); }
  SurfacePresenter(const SurfacePresenter&) = delete;
  SurfacePresenter& operator=(const SurfacePresenter&) = delete;

  // Sends `rects` of the 640 x 480 `frame` (all of it, with the black bars around it, when
  // `whole` or when the window's surface changed size); false, with SDL_GetError saying why,
  // when it did not reach the window.
  bool Show(SDL_Window* window, const WindowView& view, const std::vector<Pixel>& frame,
            const std::vector<FrameRect>& rects, bool whole);
  // Lets the staging surface go (before SDL itself goes).
  void Release();

 private:
  // Draws into the window's surface and fills drawn_; false when it cannot be reached.
  bool Draw(SDL_Window* window, const WindowView& view, const std::vector<Pixel>& frame,
            const std::vector<FrameRect>& rects, bool whole);

  FrameScaler scaler_;
  // The size of the window surface the scaler was placed for.
  int surface_w_ = 0, surface_h_ = 0;
  // The scaled frame, when the window's surface has another pixel format than the frame's.
  SDL_Surface* staging_ = nullptr;
  std::vector<ViewRect> drawn_;
  std::vector<SDL_Rect> update_;
};

}  // namespace plontrik
