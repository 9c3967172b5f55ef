/*
 * Draw writes the frame, scaled by scaler_, into the window's surface or into staging_ and records
 * each rectangle it wrote in drawn_. Show then passes exactly those rectangles to
 * SDL_UpdateWindowSurfaceRects. A change in surface size forces a whole redraw with a new
 * placement, and staging_ is remade only when its size stops matching.
 */
#include "hosts/sdl/surface_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

namespace plontrik {

void SurfacePresenter::Release() {
  if (staging_) SDL_FreeSurface(staging_);
  staging_ = nullptr;
}

bool SurfacePresenter::Show(SDL_Window* window, const WindowView& view,
                            const std::vector<Pixel>& frame, const std::vector<FrameRect>& rects,
                            bool whole) {
  if (!Draw(window, view, frame, rects, whole)) return false;
  update_.clear();
  for (const ViewRect& d : drawn_) update_.push_back({d.x, d.y, d.w, d.h});
  return SDL_UpdateWindowSurfaceRects(window, update_.data(), static_cast<int>(update_.size())) ==
         0;
}

bool SurfacePresenter::Draw(SDL_Window* window, const WindowView& view,
                            const std::vector<Pixel>& frame, const std::vector<FrameRect>& rects,
                            bool whole) {
  // Asked for anew each time: the driver replaces the window's surface when its size changes.
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (!target) return false;
  if (target->w != surface_w_ || target->h != surface_h_) {
    surface_w_ = target->w;
    surface_h_ = target->h;
    // The old placement was made for the old size, so the bars and the whole frame must be
    // redrawn.
    whole = true;
  }
  if (whole) {
    // In fullscreen the view's scale goes in as 0 and its fit flag counts; in a window fit is
    // always false.
    scaler_.Place(PlaceFrame(surface_w_, surface_h_, view.fullscreen ? 0 : view.scale,
                             view.fullscreen && view.fit));
  }
  // The frame's pixels are 0x00RRGGBB: a surface of the same layout is drawn into directly,
  // any other through a staging surface and SDL's conversion.
  const SDL_PixelFormat* f = target->format;
  const bool direct =
      f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
  SDL_Surface* into = target;
  if (!direct) {
    if (!staging_ || staging_->w != target->w || staging_->h != target->h) {
      Release();
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_RGB888);
      if (!staging_) return false;
    }
    into = staging_;
  }
  // A failed lock returns false before any pixel is touched.
  if (SDL_MUSTLOCK(into) && SDL_LockSurface(into) != 0) return false;
  auto* pixels = static_cast<Pixel*>(into->pixels);
  // SDL's pitch is in bytes; dividing by 4 gives Pixels per row, which can be more than the width.
  const int pitch = into->pitch / 4;
  drawn_.clear();
  if (whole) {
    // The bars around the frame are black.
    const ViewRect at = scaler_.placement();
    for (int y = 0; y < into->h; ++y) {
      Pixel* row = pixels + static_cast<std::size_t>(y) * pitch;
      // Rows outside the frame are all black; rows crossing it are blackened only left and right
      // of it.
      if (y < at.y || y >= at.y + at.h) {
        std::fill(row, row + into->w, Pixel{0});
      } else {
        std::fill(row, row + at.x, Pixel{0});
        std::fill(row + at.x + at.w, row + into->w, Pixel{0});
      }
    }
    scaler_.Draw(frame.data(), {0, 0, kWindowWidth, kWindowHeight}, pixels, pitch);
    drawn_.push_back({0, 0, into->w, into->h});
  } else {
    // Each rectangle is recorded as scaler_.Draw reports it, in surface coordinates.
    for (const ViewRect& r : rects) drawn_.push_back(scaler_.Draw(frame.data(), r, pixels, pitch));
  }
  if (SDL_MUSTLOCK(into)) SDL_UnlockSurface(into);
  // Only the drawn rectangles are blitted, converting to the window's format; a failed blit
  // returns false.
  if (!direct) {
    for (const ViewRect& d : drawn_) {
      SDL_Rect r{d.x, d.y, d.w, d.h};
      SDL_Rect to = r;
      if (SDL_BlitSurface(staging_, &r, target, &to) != 0) return false;
    }
  }
  return true;
}

}  // namespace plontrik
