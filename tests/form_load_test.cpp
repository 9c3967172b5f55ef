/*
 * Checks the state a freshly built Scenario starts in: the title panel showing, the other three
 * panels hidden but stacked at the same spot, the clock and score captions at their starting text,
 * the worker and item placed, the main timer running while the clock timer waits, and the order in
 * which the window paints its pictures and framed boxes.
 */
#include <gtest/gtest.h>

#include "scenario.h"

namespace plontrik {
namespace {

TEST(FormLoad, StartsOnTheTitlePanelWithTheWorkerReady) {
  testing::Scenario sc;
  const Json s = sc.State();
  EXPECT_EQ(sc.Num("gameState"), 0);
  EXPECT_EQ(sc.Num("panels.imgStartbox.Visible"), 1);
  for (const char* p : {"imgStartbox", "imgStartbox2", "imgStartbox3", "imgAfslutbox"}) {
    // All four panels share one place, so whichever is visible covers the same strip.
    EXPECT_EQ(sc.Num(std::string("panels.") + p + ".Left"), 1440) << p;
    EXPECT_EQ(sc.Num(std::string("panels.") + p + ".Top"), 1560) << p;
  }
  for (const char* p : {"imgStartbox2", "imgStartbox3", "imgAfslutbox"}) {
    EXPECT_EQ(sc.Num(std::string("panels.") + p + ".Visible"), 0) << p;
  }
  EXPECT_EQ(sc.Str("lblTid.Caption"), "02:00");
  EXPECT_EQ(sc.Str("lblPoints.Caption"), "0 kr");
  EXPECT_EQ(sc.Num("workerX"), 600);
  EXPECT_EQ(sc.Num("workerY"), 2520);
  EXPECT_EQ(sc.Str("imgMorv"), "imgMorv_grib");
  EXPECT_EQ(sc.Str("imgMorvmask"), "imgMorv_grib_mask");
  EXPECT_EQ(sc.Num("itemX"), 9000);
  EXPECT_EQ(sc.Num("img_hardware.Top"), 3360);
  EXPECT_EQ(sc.Num("score"), 0);
  EXPECT_EQ(sc.Num("angerFrame"), 1);
  EXPECT_EQ(sc.Num("timers.tmrSpil.Enabled"), 1);
  EXPECT_EQ(sc.Num("timers.tmr_kast.Interval"), 25);
  EXPECT_EQ(sc.Num("timers.tmrTid.Enabled"), 0);
  EXPECT_TRUE(sc.game().AutoRedraw);
}

TEST(FormLoad, TheWindowShowsTheTitlePanelAboveTheBoxesAndTheFramedBoxesOnTop) {
  testing::Scenario sc;
  const WindowLayers w = sc.game().Layers();
  ASSERT_FALSE(w.images.empty());
  // The title panel is the last picture painted, so it lies over the boxes' strip.
  EXPECT_EQ(w.images.back().picture->name, "imgStartbox");
  // Layers works in pixels, 15 twips each: 1440 / 15 = 96 and 1560 / 15 = 104.
  EXPECT_EQ(w.images.back().x, 96);
  EXPECT_EQ(w.images.back().y, 104);
  std::vector<std::string> names;
  for (const auto& im : w.images) names.push_back(im.picture->name);
  EXPECT_EQ(names, (std::vector<std::string>{"imgRAM", "imgGFX", "imgCPU", "imgKasse_cpu",
                                             "imgKasse_ram", "imgKasse_gfx", "imgStartbox"}));
  // Index 0 holds the score box and index 1 the clock box.
  ASSERT_EQ(w.boxes.size(), 2u);
  EXPECT_EQ(w.boxes[1].label.text, "02:00");
  EXPECT_EQ(w.boxes[0].label.text, "0 kr");
  // 520 and 392 pixels are 7800 and 5880 twips at 15 twips a pixel.
  EXPECT_EQ(w.boxes[1].x, 520);
  EXPECT_EQ(w.boxes[1].y, 392);
  EXPECT_TRUE(w.texts.empty());  // the final sum waits for the closing panel
}

}  // namespace
}  // namespace plontrik
