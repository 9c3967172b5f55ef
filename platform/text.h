#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plontrik {

// A line of text as coverage values, 0 (none) to 255 (full), row by row.
struct TextBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

// Turns label captions into pixels; both hosts use the same one, so their images agree.
class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  virtual const TextBitmap& Render(const std::string& utf8, float point_size) = 0;
};

}  // namespace plontrik
