#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plontrik {

// A line of text as coverage values, 0 (none) to 255 (full), row by row.
struct TextBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

// A rendered caption, shared: it stays valid for whoever holds it, whatever the rasterizer's
// cache does next.
using TextBitmapRef = std::shared_ptr<const TextBitmap>;

// Turns label captions into pixels. Each host gives the one it draws with; hosts whose pictures
// must agree pixel for pixel (the window and plontrik-sim) share one.
class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  // Never null: a caption that cannot be rendered is an empty bitmap.
  virtual TextBitmapRef Render(const std::string& utf8, float point_size) = 0;
};

}  // namespace plontrik
