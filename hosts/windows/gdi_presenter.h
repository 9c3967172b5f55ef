#pragma once
// Included by the Windows host's own files only: it needs <windows.h>.
#include <vector>

#include "hosts/windows/win32.h"
#include "platform/frame_view.h"
#include "platform/picture.h"
#include "session/screen_options.h"

namespace plontrik {

// Sends the frame's changed rectangles to a window's own device context with StretchDIBits,
// which repeats each pixel as an N x N block; a placement between whole scales (fullscreen
// with --fit) is blended by FrameScaler first and shown pixel for pixel.
class GdiPresenter {
 public:
  GdiPresenter();
  // Sends `rects` of the 640 x 480 `frame` (all of it, with the black bars around it, when
  // `whole` or when the window's inside changed size); false when it did not reach the window
  // (a minimised window has nothing to draw into).
  bool Show(HWND window, HDC dc, const WindowView& view, const std::vector<Pixel>& frame,
            const std::vector<FrameRect>& rects, bool whole);

 private:
  FrameScaler scaler_;
  int client_w_ = 0, client_h_ = 0;
  BITMAPINFO frame_info_{};
  BITMAPINFO scaled_info_{};
  // The scaled frame for a placement that is no whole-number scale.
  std::vector<Pixel> scaled_;
  const std::vector<FrameRect> whole_frame_{{0, 0, kWindowWidth, kWindowHeight}};
};

}  // namespace plontrik
