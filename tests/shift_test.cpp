// A shift from the title panel to the closing panel and back: its length, the shift end, the
// closing panel, and the latched keys a player meets on the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "scenario.h"

namespace plontrik {
namespace {

using testing::Scenario;
using testing::WaitUntil;

using testing::kCaughtAt600;
using testing::kCpu;

// Most shifts here last one minute and begin with a CPU that the worker, who does not move,
// catches and carries (kCpu, kCaughtAt600).

// Ends a shift early by leaving nothing on the clock, and waits for the closing panel.
void ReachClosingPanel(Scenario& sc, std::int32_t score = 0) {
  const std::int64_t start = sc.StartShift(1, kCpu, kCaughtAt600);
  sc.game().score = score;
  sc.game().clockMinutes = 0;
  sc.game().clockSeconds = 0;
  WaitUntil(sc, start + 1000);
  ASSERT_EQ(sc.game().gameState, stShiftOver);
  sc.Run("wait 10");
  ASSERT_TRUE(sc.game().imgAfslutbox.Visible);
}

TEST(Shift, AOneMinuteShiftEndsSixtyOneSecondsAfterPlayBegins) {
  Scenario sc;
  const std::int64_t start = sc.StartShift(1, kCpu, kCaughtAt600);
  frmGame& g = sc.game();
  EXPECT_EQ(g.lblTid.Caption, "01:00");
  EXPECT_EQ(g.speedUpEvery, 1);
  WaitUntil(sc, start + 999);
  EXPECT_EQ(g.lblTid.Caption, "01:00");
  WaitUntil(sc, start + 1000);
  EXPECT_EQ(g.lblTid.Caption, "00:59");
  WaitUntil(sc, start + 1300);
  ASSERT_TRUE(g.itemCaught);  // carried to the end, so no miss shortens the shift
  WaitUntil(sc, start + 30000);
  g.score = 1000;

  WaitUntil(sc, start + 60000);
  EXPECT_EQ(g.lblTid.Caption, "00:00");
  WaitUntil(sc, start + 60999);
  EXPECT_EQ(g.gameState, stPlaying);
  EXPECT_TRUE(sc.host().TakeSounds().empty());

  // The 61st clock tick ends the shift; the label keeps the last text shown.
  WaitUntil(sc, start + 61000);
  EXPECT_EQ(g.gameState, stShiftOver);
  EXPECT_EQ(g.clockMinutes, 0);
  EXPECT_EQ(g.clockSeconds, 0);
  EXPECT_EQ(g.lblTid.Caption, "00:00");
  EXPECT_EQ(sc.host().TakeSounds(), std::vector<std::string>{"\\lyd\\ching.wav"});
  EXPECT_FALSE(g.imgAfslutbox.Visible);
  EXPECT_TRUE(g.tmrTid.Enabled());
  EXPECT_TRUE(g.itemCaught);
  EXPECT_EQ(g.itemVY, 250 - 10 * 2440);  // one flight tick per 25 ms of carrying

  // The next main tick stops the timers and shows the closing panel.
  WaitUntil(sc, start + 61010);
  EXPECT_TRUE(g.imgAfslutbox.Visible);
  EXPECT_EQ(g.lblTid.Caption, "00:00");
  EXPECT_EQ(g.lblPoints.Caption, "1000 kr");
  EXPECT_TRUE(g.lblFinalScore.Visible);
  EXPECT_EQ(g.lblFinalScore.Caption, "1000");
  EXPECT_EQ(g.lblFinalScore.FontSize, 14);
  EXPECT_FALSE(g.tmrTid.Enabled());
  EXPECT_FALSE(g.tmr_kast.Enabled());
  EXPECT_FALSE(g.tmr_vred.Enabled());
  EXPECT_TRUE(g.tmrSpil.Enabled());

  // Without a key the panel stays, and nothing else happens.
  sc.Run("wait 2000");
  EXPECT_EQ(g.gameState, stShiftOver);
  EXPECT_FALSE(sc.host().Ended());
  EXPECT_TRUE(sc.host().TakeSounds().empty());
}

TEST(Shift, TheClosingPanelShowsTheSumAtItsSize) {
  struct Case {
    std::int32_t score;
    const char* text;
    float size;
  };
  const Case cases[] = {
      {0, "0", 20}, {999, "999", 20}, {1000, "1000", 14}, {-5, "-5", 20}, {-1234, "-1234", 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Scenario sc;
    ReachClosingPanel(sc, c.score);
    EXPECT_EQ(sc.game().lblFinalScore.Caption, c.text);
    EXPECT_EQ(sc.game().lblFinalScore.FontSize, c.size);
    EXPECT_EQ(sc.game().lblPoints.Caption, std::string(c.text) + " kr");
  }
}

TEST(Shift, AnEnterLatchedOnTheTitlePanelTakesTheDefaultLength) {
  Scenario sc;
  sc.Run("tap Enter\ntap Space\nwait 10");
  EXPECT_EQ(sc.game().gameState, stChooseTime);
  EXPECT_TRUE(sc.game().imgStartbox2.Visible);
  sc.Run("wait 10");
  EXPECT_EQ(sc.game().gameState, stReady);
  EXPECT_FALSE(sc.game().imgStartbox2.Visible);
  EXPECT_TRUE(sc.game().imgStartbox3.Visible);
  EXPECT_EQ(sc.game().clockMinutes, 2);
  EXPECT_EQ(sc.game().speedUpEvery, 2);
  EXPECT_EQ(sc.game().lblTid.Caption, "02:00");
  EXPECT_TRUE(sc.game().keyPressed[vk::Enter]);  // taken but left set
  // The controls panel waits for a fresh Space.
  sc.Run("wait 50");
  EXPECT_EQ(sc.game().gameState, stReady);
}

TEST(Shift, TheLengthChoiceTakesOneArrowPerTick) {
  Scenario sc;
  sc.Run("tap Space\nwait 10");
  // Up and Down together: Up now, Down on the next tick.
  sc.Run("tap Down\ntap Up\nwait 10");
  EXPECT_EQ(sc.game().lblTid.Caption, "03:00");
  EXPECT_TRUE(sc.game().keyPressed[vk::Down]);
  sc.Run("wait 10");
  EXPECT_EQ(sc.game().lblTid.Caption, "02:00");
  EXPECT_FALSE(sc.game().keyPressed[vk::Up]);
  EXPECT_FALSE(sc.game().keyPressed[vk::Down]);

  // The bounds stop a change but still clear the latch.
  for (int i = 0; i < 4; ++i) sc.Run("tap Up\nwait 10");
  EXPECT_EQ(sc.game().lblTid.Caption, "05:00");
  EXPECT_FALSE(sc.game().keyPressed[vk::Up]);
  for (int i = 0; i < 5; ++i) sc.Run("tap Down\nwait 10");
  EXPECT_EQ(sc.game().lblTid.Caption, "01:00");
  EXPECT_FALSE(sc.game().keyPressed[vk::Down]);
}

TEST(Shift, EnterGoesBeforeUpAndTheUpWaitsForTheNextChoice) {
  Scenario sc;
  sc.Run("tap Space\nwait 10\ntap Up\ntap Enter\nwait 10");
  EXPECT_EQ(sc.game().gameState, stReady);
  EXPECT_EQ(sc.game().clockMinutes, 2);
  EXPECT_TRUE(sc.game().keyPressed[vk::Up]);

  // Through a shift and J, the Up is still latched and adds its minute at once.
  sc.Run("tap Space\nwait 10");
  ASSERT_EQ(sc.game().gameState, stPlaying);
  sc.game().clockMinutes = 0;
  sc.game().clockSeconds = 0;
  sc.Run("wait 1000");
  ASSERT_EQ(sc.game().gameState, stShiftOver);
  EXPECT_TRUE(sc.game().keyPressed[vk::Up]);
  sc.Run("tap J\nwait 10");
  ASSERT_EQ(sc.game().gameState, stIntro);
  sc.Run("tap Space\nwait 10");
  EXPECT_EQ(sc.game().gameState, stChooseTime);
  EXPECT_EQ(sc.game().lblTid.Caption, "02:00");
  sc.Run("wait 10");
  EXPECT_EQ(sc.game().lblTid.Caption, "03:00");
  EXPECT_FALSE(sc.game().keyPressed[vk::Up]);
}

TEST(Shift, TheClosingPanelAnswersOnlyToKeysReleasedAfterTheShift) {
  enum Outcome { kStays, kRestarts, kEnds };
  struct Case {
    const char* during_play;
    const char* on_panel;
    Outcome outcome;
  };
  const Case cases[] = {
      {"", "", kStays},
      {"tap J\ntap N\n", "", kStays},
      {"down J\ndown N\nwait 20\nup J\nup N\n", "", kStays},
      {"", "tap N\n", kEnds},
      {"", "tap J\n", kRestarts},
      {"", "tap N\ntap J\n", kRestarts},
      {"tap J\n", "tap N\n", kEnds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("play: ") + c.during_play + " panel: " + c.on_panel);
    Scenario sc;
    const std::int64_t start = sc.StartShift(1, kCpu, kCaughtAt600);
    sc.Run(c.during_play);
    sc.game().clockMinutes = 0;
    sc.game().clockSeconds = 0;
    WaitUntil(sc, start + 1000);
    ASSERT_EQ(sc.game().gameState, stShiftOver);
    EXPECT_FALSE(sc.game().keyPressed[vk::J]);
    EXPECT_FALSE(sc.game().keyPressed[vk::N]);
    sc.Run("wait 10");
    ASSERT_TRUE(sc.game().imgAfslutbox.Visible);

    sc.Run(c.on_panel);
    sc.Run("wait 10");
    switch (c.outcome) {
      case kStays:
        sc.Run("wait 500");
        EXPECT_EQ(sc.game().gameState, stShiftOver);
        EXPECT_TRUE(sc.game().imgAfslutbox.Visible);
        EXPECT_FALSE(sc.host().Ended());
        break;
      case kEnds:
        EXPECT_TRUE(sc.host().Ended());
        EXPECT_EQ(sc.Num("ended"), 1);
        break;
      case kRestarts:
        EXPECT_FALSE(sc.host().Ended());
        EXPECT_EQ(sc.game().gameState, stIntro);
        EXPECT_TRUE(sc.game().imgStartbox.Visible);
        EXPECT_FALSE(sc.game().imgAfslutbox.Visible);
        EXPECT_TRUE(sc.game().keyPressed[vk::J]);  // the J latch is left set
        sc.Run("wait 500");
        EXPECT_EQ(sc.game().gameState, stIntro);
        break;
    }
  }
}

TEST(Shift, ASpaceReleasedOnTheClosingPanelLeavesTheTitleAfterJ) {
  Scenario sc;
  ReachClosingPanel(sc);
  sc.Run("tap Space\nwait 30");
  EXPECT_EQ(sc.game().gameState, stShiftOver);
  sc.Run("tap J\nwait 10");
  EXPECT_EQ(sc.game().gameState, stIntro);
  EXPECT_TRUE(sc.game().imgStartbox.Visible);
  sc.Run("wait 10");
  EXPECT_EQ(sc.game().gameState, stChooseTime);
  EXPECT_TRUE(sc.game().imgStartbox2.Visible);
}

TEST(Shift, JStartsTheNextShiftAfreshEvenWhenTheLastEndedMidFall) {
  Scenario sc;
  const std::int64_t start = sc.StartShift(1, kCpu, kCaughtAt600);
  frmGame& g = sc.game();
  // The next throw too: a CPU the worker at 600 catches.
  sc.Run(std::string("random ") + kCpu + "\nrandom " + kCaughtAt600);

  // Catch, let go over the CPU box, sorted: 5 kroner, a second more, a faster throw.
  WaitUntil(sc, start + 1400);
  ASSERT_TRUE(g.itemCaught);
  sc.Run("down Space\nwait 10\nup Space");
  ASSERT_TRUE(g.itemDropped);
  EXPECT_EQ(g.itemX, 1400);
  WaitUntil(sc, start + 1950);
  ASSERT_EQ(g.score, 5);
  EXPECT_EQ(g.lblTid.Caption, "00:60");
  EXPECT_EQ(g.tmr_kast.Interval(), 24);
  WaitUntil(sc, start + 3200);
  ASSERT_TRUE(g.itemCaught);

  // Near the end the worker walks a little and lets go; the shift, one second longer for
  // the bonus, ends while the item falls.
  WaitUntil(sc, start + 61500);
  sc.Run("down Right\nwait 50\nup Right\ndown Space\nwait 10\nup Space");
  EXPECT_EQ(g.workerX, 1100);
  ASSERT_TRUE(g.itemDropped);
  WaitUntil(sc, start + 61999);
  EXPECT_EQ(g.gameState, stPlaying);
  WaitUntil(sc, start + 62010);
  ASSERT_EQ(g.gameState, stShiftOver);
  ASSERT_TRUE(g.imgAfslutbox.Visible);
  EXPECT_EQ(g.lblFinalScore.Caption, "5");
  EXPECT_TRUE(g.itemDropped);
  EXPECT_FALSE(g.keyPressed[vk::Space]);  // the releases of Space during play are forgotten

  sc.Run("tap J\nwait 10");
  EXPECT_EQ(g.gameState, stIntro);
  EXPECT_EQ(g.score, 0);
  EXPECT_TRUE(g.imgStartbox.Visible);
  EXPECT_FALSE(g.imgAfslutbox.Visible);
  EXPECT_FALSE(g.lblFinalScore.Visible);
  EXPECT_EQ(g.clockMinutes, 2);
  EXPECT_EQ(g.clockSeconds, 0);
  EXPECT_EQ(g.lblTid.Caption, "02:00");
  EXPECT_EQ(g.tmr_kast.Interval(), 25);
  EXPECT_EQ(g.sortedSinceSpeedUp, 0);
  EXPECT_EQ(g.workerX, 600);
  EXPECT_EQ(g.imgMorv.Picture, g.imgMorv_grib.Picture);
  EXPECT_EQ(g.imgMorvmask.Picture, g.imgMorv_grib_mask.Picture);
  EXPECT_FALSE(g.itemCaught);
  EXPECT_FALSE(g.itemDropped);
  EXPECT_EQ(g.lblPoints.Caption, "5 kr");  // until the first play tick of the new shift
  sc.Run("wait 200");
  EXPECT_EQ(g.gameState, stIntro);

  // The first throw of the new shift flies from the van instead of dropping out of it.
  sc.StartShift();
  ASSERT_EQ(g.gameState, stPlaying);
  EXPECT_EQ(g.speedUpEvery, 2);
  sc.Run("wait 10");
  EXPECT_EQ(g.lblPoints.Caption, "0 kr");
  sc.Run("wait 15");
  EXPECT_FALSE(g.itemDropped);
  EXPECT_EQ(g.img_hardware.Top, 3120);
  EXPECT_EQ(g.itemVY, 240);
}

}  // namespace
}  // namespace plontrik
