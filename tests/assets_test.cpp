// The pictures built into the game and the item files beside it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/built_in.h"
#include "platform/embedded.h"
#include "platform/gif.h"
#include "platform/png.h"

namespace plontrik {
namespace {

PictureRef Built(const std::string& file) { return BuiltInPicture(file, file); }

TEST(Assets, DesignPicturesHaveTheirSizes) {
  struct Case {
    const char* file;
    int w, h;
  };
  const Case cases[] = {
      {"yard.png", 640, 480},       {"morv_grib.png", 120, 220},  {"morv_objekt.png", 120, 220},
      {"morv_vred1.png", 120, 220}, {"morv_vred2.png", 120, 220}, {"morv_vred3.png", 120, 220},
      {"van.png", 100, 280},        {"kasse_cpu.png", 146, 123},  {"kasse_ram.png", 146, 123},
      {"kasse_gfx.png", 146, 123},  {"cpu.png", 60, 60},          {"ram.png", 80, 25},
      {"gfx.png", 70, 40},          {"startbox.png", 470, 270},   {"startbox2.png", 470, 270},
      {"startbox3.png", 470, 270},  {"afslutbox.png", 470, 270},  {"icon32.png", 32, 32},
      {"icon64.png", 64, 64},
  };
  for (const Case& c : cases) {
    const PictureRef p = Built(c.file);
    ASSERT_TRUE(p) << c.file;
    EXPECT_EQ(p->width, c.w) << c.file;
    EXPECT_EQ(p->height, c.h) << c.file;
  }
}

// The mask is white exactly where the sprite is not pure white, so painting the mask with OR
// and the sprite with AND shows the figure in its own colours over an untouched background.
TEST(Assets, EverySpriteMatchesItsMaskPixelForPixel) {
  for (const char* name :
       {"morv_grib", "morv_objekt", "morv_vred1", "morv_vred2", "morv_vred3", "van"}) {
    const PictureRef sprite = Built(std::string(name) + ".png");
    const PictureRef mask = Built(std::string(name) + "_mask.png");
    ASSERT_TRUE(sprite && mask) << name;
    ASSERT_EQ(sprite->width, mask->width) << name;
    ASSERT_EQ(sprite->height, mask->height) << name;
    int figure = 0, mismatches = 0;
    for (std::size_t i = 0; i < sprite->pixels.size(); ++i) {
      const bool is_figure = sprite->pixels[i] != 0xFFFFFF;
      const Pixel want = is_figure ? 0xFFFFFF : 0x000000;
      figure += is_figure;
      mismatches += mask->pixels[i] != want;
    }
    EXPECT_EQ(mismatches, 0) << name;
    EXPECT_GT(figure, static_cast<int>(sprite->pixels.size()) / 5) << name;
    // Pure white all round: the corners are background.
    EXPECT_EQ(sprite->pixels.front(), 0xFFFFFFu) << name;
    EXPECT_EQ(sprite->pixels[static_cast<std::size_t>(sprite->width) - 1], 0xFFFFFFu) << name;
  }
}

TEST(Assets, ItemPicturesStandOnPureWhiteAndTheFilesMatchTheBuiltInOnes) {
  const std::pair<const char*, const char*> items[] = {
      {"cpu.png", "img/hardware/obj_cpu.gif"},
      {"ram.png", "img/hardware/obj_ram.gif"},
      {"gfx.png", "img/hardware/obj_gfx.gif"},
  };
  for (const auto& [png, gif] : items) {
    const PictureRef built = Built(png);
    const GifResult file = ReadGifFile(std::string(PLONTRIK_SOURCE_DIR) + "/assets/" + gif, gif);
    ASSERT_TRUE(built) << png;
    ASSERT_TRUE(file.picture) << gif << ": " << file.error;
    EXPECT_LT(file.picture->height, 61) << gif;
    for (const PictureRef& p : {built, file.picture}) {
      const int w = p->width, h = p->height;
      for (const int i : {0, w - 1, (h - 1) * w, h * w - 1}) {
        EXPECT_EQ(p->pixels[static_cast<std::size_t>(i)], 0xFFFFFFu) << p->name;
      }
    }
    // Whether an item lies within a box is judged by its picture's width: a file of another
    // size plays differently, so it is a fault, not a reason to compare less.
    ASSERT_EQ(file.picture->width, built->width) << gif;
    ASSERT_EQ(file.picture->height, built->height) << gif;
    EXPECT_TRUE(std::ranges::equal(built->pixels, file.picture->pixels)) << gif;
  }
}

TEST(Assets, TheLabelFontIsBuiltIn) {
  EXPECT_GT(EmbeddedFile("LeagueSpartan-Bold.otf").size(), 10000u);
}

}  // namespace
}  // namespace plontrik
