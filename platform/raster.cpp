/*
 * Paints a picture into a pixel buffer by copying, OR-ing or AND-ing its rows, clipped to the
 * buffer's edges.
 */
#include "platform/raster.h"

#include <algorithm>
#include <cstring>

namespace plontrik {

void Blit(Pixel* dst, int width, int height, const Picture& src, int x, int y, RasterOp op) {
  // Example: a 10-wide picture at x = -3 in a 640-wide buffer gives x0 = 0 and x1 = 7, so n = 7.
  const int x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  const int x1 = std::min(x + src.width, width);
  const int y1 = std::min(y + src.height, height);
  if (x0 >= x1 || y0 >= y1) return;
  const int n = x1 - x0;
  for (int row = y0; row < y1; ++row) {
    Pixel* d = dst + static_cast<std::ptrdiff_t>(row) * width + x0;
    // Skips the rows and columns clipped off: with x = -3, each source row starts at its fourth
    // pixel.
    const Pixel* s =
        src.pixels.data() + static_cast<std::ptrdiff_t>(row - y) * src.width + (x0 - x);
    // Three plain loops rather than one with a switch inside, so each one vectorises.
    switch (op) {
      case RasterOp::kSrcCopy:
        std::memcpy(d, s, static_cast<std::size_t>(n) * sizeof(Pixel));
        break;
      case RasterOp::kSrcPaint:
        for (int i = 0; i < n; ++i) d[i] |= s[i];
        break;
      case RasterOp::kSrcAnd:
        for (int i = 0; i < n; ++i) d[i] &= s[i];
        break;
    }
  }
}

}  // namespace plontrik
