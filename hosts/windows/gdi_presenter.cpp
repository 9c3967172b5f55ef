#include "hosts/windows/gdi_presenter.h"

#include <cstddef>

namespace plontrik {

GdiPresenter::GdiPresenter() {
  for (BITMAPINFO* bi : {&frame_info_, &scaled_info_}) {
    bi->bmiHeader.biSize = sizeof bi->bmiHeader;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = 32;
    bi->bmiHeader.biCompression = BI_RGB;
  }
  frame_info_.bmiHeader.biWidth = kWindowWidth;
}

bool GdiPresenter::Show(HWND window, HDC dc, const WindowView& view,
                        const std::vector<Pixel>& frame, const std::vector<FrameRect>& rects,
                        bool whole) {
  RECT client{};
  GetClientRect(window, &client);
  if (client.right != client_w_ || client.bottom != client_h_) {
    client_w_ = client.right;
    client_h_ = client.bottom;
    whole = true;
  }
  // Minimised: nothing to draw into; the whole frame goes when it is back.
  if (client_w_ <= 0 || client_h_ <= 0) return false;
  const std::vector<FrameRect>& send = whole ? whole_frame_ : rects;
  if (whole) {
    scaler_.Place(PlaceFrame(client_w_, client_h_, view.fullscreen ? 0 : view.scale,
                             view.fullscreen && view.fit));
    // The bars around the frame are black.
    const ViewRect at = scaler_.placement();
    const RECT bars[] = {{0, 0, client_w_, at.y},
                         {0, at.y + at.h, client_w_, client_h_},
                         {0, at.y, at.x, at.y + at.h},
                         {at.x + at.w, at.y, client_w_, at.y + at.h}};
    for (const RECT& b : bars) {
      if (b.right > b.left && b.bottom > b.top) {
        PatBlt(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, BLACKNESS);
      }
    }
  }
  bool sent = true;
  const ViewRect at = scaler_.placement();
  if (const int n = scaler_.whole_scale(); n > 0) {
    // GDI repeats each pixel as an n x n block. Each rectangle is handed over as a DIB of its
    // own rows, so the source's rows count from its top whatever way up GDI reads them.
    for (const FrameRect& r : send) {
      frame_info_.bmiHeader.biHeight = -r.h;
      const Pixel* rows = frame.data() + static_cast<std::size_t>(r.y) * kWindowWidth;
      if (StretchDIBits(dc, at.x + r.x * n, at.y + r.y * n, r.w * n, r.h * n, r.x, 0, r.w, r.h,
                        rows, &frame_info_, DIB_RGB_COLORS, kGdiCopy) == 0) {
        sent = false;
      }
    }
  } else {
    // A placement between whole scales is blended here, and shown pixel for pixel.
    scaled_.resize(static_cast<std::size_t>(client_w_) * client_h_);
    scaled_info_.bmiHeader.biWidth = client_w_;
    for (const FrameRect& r : send) {
      const ViewRect d = scaler_.Draw(frame.data(), r, scaled_.data(), client_w_);
      scaled_info_.bmiHeader.biHeight = -d.h;
      const Pixel* rows = scaled_.data() + static_cast<std::size_t>(d.y) * client_w_;
      if (StretchDIBits(dc, d.x, d.y, d.w, d.h, d.x, 0, d.w, d.h, rows, &scaled_info_,
                        DIB_RGB_COLORS, kGdiCopy) == 0) {
        sent = false;
      }
    }
  }
  GdiFlush();
  return sent;
}

}  // namespace plontrik
