// The drawing surface, the mask technique and the layering of the frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/built_in.h"
#include "platform/raster.h"
#include "platform/surface.h"
#include "scenario.h"

namespace plontrik {
namespace {

Pixel At(const std::vector<Pixel>& px, int x, int y) {
  return px[static_cast<std::size_t>(y) * kWindowWidth + x];
}

// A 4 x 2 figure: the left half is figure (red, then a near-white), the right half is not.
PictureRef Sprite() { return MakePicture(4, 1, {0xCC2020, 0xFEFEFE, 0xFFFFFF, 0xFFFFFF}, "s"); }
PictureRef Mask() { return MakePicture(4, 1, {0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000}, "m"); }

TEST(Frame, MaskThenSpriteLeavesTheBackgroundOutsideTheFigure) {
  const Pixel bg = 0x3A5F2B;
  Surface s(MakePicture(kWindowWidth, kWindowHeight,
                        std::vector<Pixel>(kWindowWidth * kWindowHeight, bg), "bg"));
  s.Cls();
  s.PaintPicture(Mask(), 150, 300, SRCPAINT);
  s.PaintPicture(Sprite(), 150, 300, SRCAND);
  const auto& px = s.Pixels();
  EXPECT_EQ(At(px, 10, 20), 0xCC2020u);  // figure in its own colour
  EXPECT_EQ(At(px, 11, 20), 0xFEFEFEu);  // a near-white figure pixel survives
  EXPECT_EQ(At(px, 12, 20), bg);         // background untouched outside the figure
  EXPECT_EQ(At(px, 13, 20), bg);
  EXPECT_EQ(At(px, 9, 20), bg);
}

TEST(Frame, PicturesAreClippedAtEveryEdgeAndPlacedOnTheTwipGrid) {
  Surface s(MakePicture(kWindowWidth, kWindowHeight,
                        std::vector<Pixel>(kWindowWidth * kWindowHeight, 0), "bg"));
  const auto dot = MakePicture(3, 3, std::vector<Pixel>(9, 0xFFFFFF), "dot");
  const auto bar = MakePicture(15, 3, std::vector<Pixel>(45, 0xFFFFFF), "bar");
  s.PaintPicture(bar, -200, -15);       // -200 twips is pixel -14: only column 0 shows
  s.PaintPicture(dot, 9585, 7185);      // bottom-right corner, two thirds outside
  s.PaintPicture(dot, 100000, 100000);  // wholly outside: nothing, no fault
  const auto& px = s.Pixels();
  EXPECT_EQ(At(px, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(At(px, 0, 1), 0xFFFFFFu);
  EXPECT_EQ(At(px, 1, 0), 0u);
  EXPECT_EQ(At(px, 639, 479), 0xFFFFFFu);
  EXPECT_EQ(At(px, 638, 479), 0u);
  EXPECT_EQ(TwipsToPixels(-200), -14);
  EXPECT_EQ(TwipsToPixels(-15), -1);
  EXPECT_EQ(TwipsToPixels(14), 0);
  EXPECT_EQ(TwipsToPixels(5380), 358);
}

TEST(Frame, ClsBringsBackTheBackground) {
  const Pixel bg = 0x112233;
  Surface s(MakePicture(kWindowWidth, kWindowHeight,
                        std::vector<Pixel>(kWindowWidth * kWindowHeight, bg), "bg"));
  s.PaintPicture(MakePicture(1, 1, {0xFFFFFF}, "w"), 0, 0);
  EXPECT_EQ(s.Pixels()[0], 0xFFFFFFu);
  s.Cls();
  EXPECT_EQ(s.Pixels()[0], bg);
}

// The frame the game draws: worker behind the item, item behind the van, boxes in front.
class DrawnFrame : public ::testing::Test {
 protected:
  testing::Scenario sc;
  frmGame& g = sc.game();
  const std::vector<Pixel>& Draw() {
    g.DrawScene();
    return g.surface().Pixels();
  }
  // The colour a picture has at its own pixel (x, y).
  static Pixel PictureAt(const PictureBox& b, int x, int y) {
    return b.Picture->pixels[static_cast<std::size_t>(y) * b.Picture->width + x];
  }
};

TEST_F(DrawnFrame, ItemLiesOverTheWorkerAndUnderTheVanAndBoxes) {
  // A carried item at workerX + 800, Top 3600, over the worker's body.
  g.workerX = 600;
  g.itemX = 1400;
  g.img_hardware.Top = 3600;
  const auto& carried = Draw();
  EXPECT_EQ(At(carried, 1400 / 15 + 5, 3600 / 15 + 5), PictureAt(g.img_hardware, 5, 5));

  // A new item behind the van is wholly hidden by it.
  g.itemX = 9000;
  g.img_hardware.Top = 3360;
  const auto& hidden = Draw();
  for (int y = 224; y < 224 + 60; ++y) {
    for (int x = 600; x < 640; ++x) {
      ASSERT_EQ(At(hidden, x, y), PictureAt(g.imgVan, x - 552, y - 136)) << x << "," << y;
    }
  }

  // An item sinking into a box goes behind its front.
  g.itemX = 900;
  g.img_hardware.Top = 5800;
  const auto& sunk = Draw();
  EXPECT_EQ(At(sunk, 900 / 15 + 10, 5800 / 15 + 10),
            PictureAt(g.imgKasse_cpu, 900 / 15 + 10 - 48, 5800 / 15 + 10 - 328));
}

TEST_F(DrawnFrame, WorkerAtTheLeftLimitIsClippedAndStillMasked) {
  g.workerX = 6200;
  const std::vector<Pixel> without_worker = Draw();
  g.workerX = -200;
  const auto& px = Draw();
  // Sprite column 14 stands at window column 0: what shows of him is the figure in its own
  // colours, and the yard everywhere else (above the boxes' strip).
  int figure = 0, yard = 0;
  for (int y = 168; y < 328; ++y) {
    for (int x = 0; x < 120 - 14; ++x) {
      if (PictureAt(g.imgMorvmask, x + 14, y - 168) == 0xFFFFFF) {
        ++figure;
        ASSERT_EQ(At(px, x, y), PictureAt(g.imgMorv, x + 14, y - 168)) << x << "," << y;
      } else {
        ++yard;
        ASSERT_EQ(At(px, x, y), At(without_worker, x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(figure, 0);
  EXPECT_GT(yard, 0);
}

// Each frame starts from the bare yard: where the worker stood in the frame before, the yard
// picture shows again, pixel for pixel.
TEST_F(DrawnFrame, WhereTheWorkerStoodTheFrameBeforeTheYardShowsAgain) {
  const PictureRef yard = BuiltInPicture(sc.host().DesignFile("yard.png"), "yard");
  ASSERT_TRUE(yard);
  g.itemX = 9000;  // behind the van, far from both of his places
  g.img_hardware.Top = 3360;
  g.workerX = 600;
  Draw();
  g.workerX = 6200;
  const auto& px = Draw();
  const int left = TwipsToPixels(600), top = TwipsToPixels(g.workerY);
  const int right = left + g.imgMorv.Picture->width;
  const int bottom = std::min(top + g.imgMorv.Picture->height, TwipsToPixels(g.imgKasse_cpu.Top));
  ASSERT_LT(right, TwipsToPixels(6200));
  int unlike_him = 0;  // yard pixels his figure would have covered with another colour
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const Pixel bare = yard->pixels[static_cast<std::size_t>(y) * yard->width + x];
      ASSERT_EQ(At(px, x, y), bare) << x << "," << y;
      unlike_him += PictureAt(g.imgMorvmask, x - left, y - top) == 0xFFFFFF &&
                    PictureAt(g.imgMorv, x - left, y - top) != bare;
    }
  }
  EXPECT_GT(unlike_him, 1000);
}

TEST_F(DrawnFrame, TwoCallsWithNothingChangedGiveTheSameFrame) {
  const std::vector<Pixel> first = Draw();
  EXPECT_EQ(Draw(), first);
}

}  // namespace
}  // namespace plontrik
