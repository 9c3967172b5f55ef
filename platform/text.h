#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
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

// What every rasterizer that draws with a font does around the drawing: sizes rounded to whole
// points, and the captions drawn lately kept. Fractional sizes such as 20.25 fall to the nearest
// whole point, as the original font machinery rounds them.
class CachingRasterizer : public TextRasterizer {
 public:
  TextBitmapRef Render(const std::string& utf8, float point_size) final;

  // A cache that outgrew this is cleared and refills with what is in use. The clock shows a new
  // caption every second, so a large cache would only hold old times for long.
  static constexpr std::size_t kMaxCached = 64;

 protected:
  // False while the rasterizer cannot draw at all: every caption is then empty, and nothing is
  // kept, so captions are drawn once it can.
  virtual bool Ready() const { return true; }
  // `utf8` is never empty; `points` is at least 1.
  virtual TextBitmapRef Draw(const std::string& utf8, int points) = 0;
  const TextBitmapRef& Empty() const { return empty_; }

 private:
  std::map<std::pair<std::string, int>, TextBitmapRef> cache_;
  TextBitmapRef empty_ = std::make_shared<const TextBitmap>();
};

}  // namespace plontrik
