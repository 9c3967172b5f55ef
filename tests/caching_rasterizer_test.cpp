// The size rounding and the caption cache every font-drawing host shares.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace plontrik {
namespace {

// Draws each caption as a bitmap as wide as the caption and as tall as its size, and remembers
// what it was asked to draw.
class CountingText : public CachingRasterizer {
 public:
  std::vector<std::pair<std::string, int>> drawn;
  bool ready = true;

 private:
  bool Ready() const override { return ready; }
  TextBitmapRef Draw(const std::string& utf8, int points) override {
    drawn.emplace_back(utf8, points);
    auto bm = std::make_shared<TextBitmap>();
    bm->width = static_cast<int>(utf8.size());
    bm->height = points;
    return bm;
  }
};

TEST(CachingRasterizer, SizesFallToTheNearestWholePointAndEachIsDrawnOnce) {
  CountingText text;
  const struct {
    float asked;
    int drawn_at;
  } cases[] = {{20.25f, 20}, {20.4f, 20}, {20.5f, 21}, {8.f, 8}, {0.2f, 1}, {-3.f, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    const TextBitmapRef bm = text.Render("01:59", c.asked);
    EXPECT_EQ(bm->height, c.drawn_at);
    EXPECT_EQ(bm, text.Render("01:59", c.asked)) << "the second time comes from the cache";
  }
  const std::vector<std::pair<std::string, int>> once = {
      {"01:59", 20}, {"01:59", 21}, {"01:59", 8}, {"01:59", 1}};
  EXPECT_EQ(text.drawn, once);

  EXPECT_EQ(text.Render("", 20.f)->width, 0);
  EXPECT_EQ(text.drawn.size(), once.size()) << "an empty caption is never drawn";
}

TEST(CachingRasterizer, KeepsABoundedNumberAndNothingWhileItCannotDraw) {
  CountingText text;
  text.ready = false;
  EXPECT_EQ(text.Render("5 kr", 12.f)->width, 0);
  text.ready = true;
  EXPECT_EQ(text.Render("5 kr", 12.f)->width, 4) << "an empty caption was kept from before";

  // The clock's captions, one a second: the cache must not keep them all.
  for (int s = 0; s < 300; ++s) text.Render(std::to_string(s), 12.f);
  const std::size_t before = text.drawn.size();
  const TextBitmapRef again = text.Render("5 kr", 12.f);
  EXPECT_EQ(again->width, 4);
  EXPECT_EQ(text.drawn.size(), before + 1) << "an old caption was still kept";
}

}  // namespace
}  // namespace plontrik
