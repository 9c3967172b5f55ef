/*
 * Composes the 640 by 480 window picture from its layers, bottom to top, and finds where two
 * composed frames differ. Fills and text are clipped to the window, and text coverage is blended
 * into the colour beneath. ChangedRects compares a new frame with the one shown before, so a host
 * can send only the bands that changed.
 */
#include "platform/window_layers.h"

#include <algorithm>

#include "platform/raster.h"

namespace plontrik {

namespace {

// Half-open: x0 and y0 are inside, x1 and y1 are not. It may reach past the window, since the
// users clip it.
struct Clip {
  int x0, y0, x1, y1;
};

void FillRect(std::vector<Pixel>& out, Clip c, Pixel colour) {
  for (int y = std::max(c.y0, 0); y < std::min(c.y1, kWindowHeight); ++y) {
    for (int x = std::max(c.x0, 0); x < std::min(c.x1, kWindowWidth); ++x) {
      out[static_cast<std::size_t>(y) * kWindowWidth + x] = colour;
    }
  }
}

// Each channel is a rounded weighted mean, from a = 0 (all under) to 255 (all over). With a = 128,
// over 0 and under 255 give (0 + 255·127 + 127) / 255 = 127. The result's top byte is always 0.
Pixel Blend(Pixel under, Pixel over, unsigned a) {
  auto ch = [&](int s) {
    const unsigned u = (under >> s) & 0xFF, o = (over >> s) & 0xFF;
    return ((o * a + u * (255 - a) + 127) / 255) << s;
  };
  return ch(16) | ch(8) | ch(0);
}

void DrawText(std::vector<Pixel>& out, const LayerText& t, int ox, int oy, Clip clip,
              TextRasterizer& text) {
  if (t.text.empty()) return;
  // Held for the whole drawing: the rasterizer may drop it from its cache meanwhile.
  const TextBitmapRef held = text.Render(t.text, t.point_size);
  const TextBitmap& bm = *held;
  // Only horizontal centring is optional; vertical centring always applies. A bitmap bigger than
  // its rectangle gets a negative offset and is cut by the narrowed clip below.
  const int x = ox + t.x + (t.centred ? (t.w - bm.width) / 2 : 0);
  const int y = oy + t.y + (t.h - bm.height) / 2;
  clip.x0 = std::max({clip.x0, ox + t.x, 0});
  clip.y0 = std::max({clip.y0, oy + t.y, 0});
  clip.x1 = std::min({clip.x1, ox + t.x + t.w, kWindowWidth});
  clip.y1 = std::min({clip.y1, oy + t.y + t.h, kWindowHeight});
  for (int row = 0; row < bm.height; ++row) {
    const int py = y + row;
    if (py < clip.y0 || py >= clip.y1) continue;
    for (int col = 0; col < bm.width; ++col) {
      const int px = x + col;
      if (px < clip.x0 || px >= clip.x1) continue;
      const unsigned a = bm.coverage[static_cast<std::size_t>(row) * bm.width + col];
      if (a == 0) continue;
      Pixel& d = out[static_cast<std::size_t>(py) * kWindowWidth + px];
      d = Blend(d, kButtonText, a);
    }
  }
}

}  // namespace

void ComposeWindow(const WindowLayers& layers, TextRasterizer& text, std::vector<Pixel>& out) {
  out.resize(static_cast<std::size_t>(kWindowWidth) * kWindowHeight);
  // The storage may hold an older frame: every pixel is written.
  if (layers.surface) {
    layers.surface->RenderInto(out.data());
  } else {
    std::fill(out.begin(), out.end(), Pixel{0});
  }
  for (const LayerImage& im : layers.images) {
    Blit(out.data(), kWindowWidth, kWindowHeight, *im.picture, im.x, im.y, SRCCOPY);
  }
  const Clip window{0, 0, kWindowWidth, kWindowHeight};
  for (const LayerText& t : layers.texts) DrawText(out, t, 0, 0, window, text);
  for (const LayerBox& b : layers.boxes) {
    // The sunken frame of a classic child window: two pixels, shadow above and left.
    const Clip outer{b.x, b.y, b.x + b.w, b.y + b.h};
    FillRect(out, outer, 0xFFFFFF);
    // Each fill leaves out the previous one's last row and column. White stays on the right and
    // bottom edges, grey on the top and left, and the face colour just inside the dark line on the
    // right and bottom.
    FillRect(out, {b.x, b.y, b.x + b.w - 1, b.y + b.h - 1}, 0x808080);
    FillRect(out, {b.x + 1, b.y + 1, b.x + b.w - 1, b.y + b.h - 1}, kButtonFace);
    FillRect(out, {b.x + 1, b.y + 1, b.x + b.w - 2, b.y + b.h - 2}, 0x404040);
    const Clip inside{b.x + 2, b.y + 2, b.x + b.w - 2, b.y + b.h - 2};
    FillRect(out, inside, kButtonFace);
    if (b.has_label) DrawText(out, b.label, inside.x0, inside.y0, inside, text);
  }
}

void ChangedRects(const std::vector<Pixel>& frame, const std::vector<Pixel>& shown,
                  std::vector<FrameRect>& out) {
  constexpr int kBandRows = 16;
  out.clear();
  for (int y0 = 0; y0 < kWindowHeight; y0 += kBandRows) {
    int x0 = kWindowWidth, x1 = -1;
    const int y1 = std::min(y0 + kBandRows, kWindowHeight);
    for (int y = y0; y < y1; ++y) {
      const Pixel* a = frame.data() + static_cast<std::size_t>(y) * kWindowWidth;
      const Pixel* b = shown.data() + static_cast<std::size_t>(y) * kWindowWidth;
      // A row that fails the comparison has at least one unequal pixel, so both scans below stop
      // inside the row.
      if (std::equal(a, a + kWindowWidth, b)) continue;
      int l = 0, r = kWindowWidth - 1;
      while (a[l] == b[l]) ++l;
      while (a[r] == b[r]) --r;
      x0 = std::min(x0, l);
      x1 = std::max(x1, r);
    }
    // For example, changes at x 100 to 110 in row 20 and at x 50 to 60 in row 25 give the one
    // rectangle {50, 16, 61, 16}.
    if (x1 >= x0) out.push_back({x0, y0, x1 - x0 + 1, y1 - y0});
  }
}

}  // namespace plontrik
