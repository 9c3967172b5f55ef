// A miss: eighteen anger poses while play stands still, then 3 seconds and 5 kroner off.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "scenario.h"

namespace plontrik {
namespace {

using testing::Scenario;
using testing::WaitUntil;

using testing::kCaughtAt600;
using testing::kCpu;
using testing::kRam;
using testing::kSpeed100;

TEST(Anger, EighteenPosesOfFiftyMillisecondsWhilePlayStandsStill) {
  Scenario sc;
  const std::int64_t start = sc.StartShift(2, kCpu, kSpeed100);
  frmGame& g = sc.game();
  const std::int64_t landed = start + 58 * 25;
  WaitUntil(sc, landed);
  ASSERT_TRUE(g.tmr_vred.Enabled());
  ASSERT_TRUE(sc.host().TakeSounds().empty());

  // Play goes on until the first anger tick: the catching pose still shows.
  WaitUntil(sc, landed + 49);
  EXPECT_TRUE(g.tmrSpil.Enabled());
  EXPECT_EQ(g.imgMorv.Picture, g.imgMorv_grib.Picture);

  const PictureRef poses[] = {g.imgMorv_vred1.Picture, g.imgMorv_vred2.Picture,
                              g.imgMorv_vred3.Picture};
  const PictureRef masks[] = {g.imgMorv_vred1_mask.Picture, g.imgMorv_vred2_mask.Picture,
                              g.imgMorv_vred3_mask.Picture};
  for (int t = 1; t <= 17; ++t) {
    SCOPED_TRACE("anger tick " + std::to_string(t));
    WaitUntil(sc, landed + 50 * t);
    if (t == 1) sc.Run("down Left");  // held from here on, it moves nobody
    EXPECT_EQ(g.imgMorv.Picture, poses[(t - 1) % 3]);
    EXPECT_EQ(g.imgMorvmask.Picture, masks[(t - 1) % 3]);
    const std::vector<std::string> cue{"\\lyd\\argh.wav"};
    EXPECT_EQ(sc.host().TakeSounds(), t <= 3 ? cue : std::vector<std::string>{});
    EXPECT_FALSE(g.tmrSpil.Enabled());
    EXPECT_TRUE(g.tmr_vred.Enabled());
    EXPECT_EQ(g.angerCycles, t / 3);
    EXPECT_EQ(g.angerFrame, t % 3 + 1);
    EXPECT_EQ(g.workerX, 600);
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(g.itemX, 3200);  // the item lies where it landed
    EXPECT_EQ(g.img_hardware.Top, 5970);
  }

  // The 18th tick, 900 ms after the landing, ends the sequence.
  WaitUntil(sc, landed + 900);
  EXPECT_TRUE(sc.host().TakeSounds().empty());
  EXPECT_EQ(g.score, -5);
  // The clock ticked on meanwhile: 01:59 and 01:58, then 3 seconds off.
  EXPECT_EQ(g.clockMinutes, 1);
  EXPECT_EQ(g.clockSeconds, 55);
  EXPECT_EQ(g.lblTid.Caption, "01:55");
  EXPECT_EQ(g.imgMorv.Picture, g.imgMorv_grib.Picture);
  EXPECT_EQ(g.imgMorvmask.Picture, g.imgMorv_grib_mask.Picture);
  EXPECT_EQ(g.angerCycles, 0);
  EXPECT_EQ(g.angerFrame, 1);
  EXPECT_FALSE(g.tmr_vred.Enabled());
  EXPECT_TRUE(g.tmrSpil.Enabled());
  EXPECT_TRUE(g.tmr_kast.Enabled());
  EXPECT_EQ(g.itemX, 9000);
  EXPECT_EQ(g.img_hardware.Top, 3360);
  EXPECT_EQ(g.itemVY, 250);
  EXPECT_EQ(g.workerX, 600);

  // The first play tick after it walks on and shows the penalty.
  WaitUntil(sc, landed + 910);
  EXPECT_EQ(g.workerX, 500);
  EXPECT_EQ(g.lblPoints.Caption, "-5 kr");
  // The new throw flies its own arc from the van.
  WaitUntil(sc, landed + 925);
  EXPECT_EQ(g.img_hardware.Top, 3120);
}

TEST(Anger, ThePenaltyTakesThreeSecondsWithoutBorrowing) {
  struct Case {
    std::int16_t minutes;
    std::int16_t seconds;
    const char* shown;
    const char* next_tick;  // nullptr: the next tick ends the shift
  };
  const Case cases[] = {
      {1, 20, "01:17", "01:16"},
      {1, 1, "01:0-2", "00:59"},
      {3, 0, "03:0-3", "02:59"},
      {0, 2, "00:0-1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Scenario sc;
    // A carried item: no landing of its own interferes.
    const std::int64_t start = sc.StartShift(2, kCpu, kCaughtAt600);
    frmGame& g = sc.game();
    // Just after a clock tick, so that none comes during the sequence.
    WaitUntil(sc, start + 1001);
    g.clockMinutes = c.minutes;
    g.clockSeconds = c.seconds;
    g.tmr_vred.SetEnabled(true);
    WaitUntil(sc, start + 1001 + 900);
    EXPECT_FALSE(g.tmr_vred.Enabled());
    EXPECT_EQ(g.lblTid.Caption, c.shown);
    EXPECT_EQ(g.score, -5);

    WaitUntil(sc, start + 2000);
    if (c.next_tick) {
      EXPECT_EQ(g.gameState, stPlaying);
      EXPECT_EQ(g.lblTid.Caption, c.next_tick);
    } else {
      EXPECT_EQ(g.gameState, stShiftOver);
      EXPECT_EQ(g.clockMinutes, 0);
      EXPECT_EQ(g.clockSeconds, 0);
      EXPECT_EQ(g.lblTid.Caption, c.shown);
      sc.Run("wait 10");
      EXPECT_EQ(g.lblTid.Caption, "00:00");
      EXPECT_TRUE(g.imgAfslutbox.Visible);
    }
  }
}

TEST(Anger, AShiftThatEndsDuringTheSequenceClosesAfterIt) {
  Scenario sc;
  // One minute; a RAM caught at 600 and let go over the CPU box.
  const std::int64_t start = sc.StartShift(1, kRam, kCaughtAt600);
  frmGame& g = sc.game();
  WaitUntil(sc, start + 60100);
  ASSERT_TRUE(g.itemCaught);
  sc.Run("down Space\nwait 10\nup Space");
  ASSERT_TRUE(g.itemDropped);
  const std::int64_t missed = start + 60110 + 540;
  WaitUntil(sc, missed);
  ASSERT_TRUE(g.tmr_vred.Enabled());
  EXPECT_FALSE(g.itemDropped);

  // The clock ends the shift while the anger poses hold the main tick off.
  WaitUntil(sc, start + 61000);
  EXPECT_EQ(g.gameState, stShiftOver);
  EXPECT_FALSE(g.tmrSpil.Enabled());
  EXPECT_TRUE(g.tmr_vred.Enabled());
  WaitUntil(sc, missed + 899);
  EXPECT_FALSE(g.imgAfslutbox.Visible);
  EXPECT_EQ(g.lblTid.Caption, "00:00");

  // The sequence still takes its 3 seconds and 5 kroner from the finished shift.
  WaitUntil(sc, missed + 900);
  EXPECT_EQ(g.lblTid.Caption, "00:0-3");
  EXPECT_EQ(g.score, -5);
  EXPECT_TRUE(g.tmrSpil.Enabled());
  EXPECT_FALSE(g.imgAfslutbox.Visible);

  WaitUntil(sc, missed + 910);
  EXPECT_TRUE(g.imgAfslutbox.Visible);
  EXPECT_EQ(g.lblTid.Caption, "00:00");
  EXPECT_EQ(g.lblFinalScore.Caption, "-5");
  EXPECT_EQ(g.lblFinalScore.FontSize, 20);
  EXPECT_EQ(g.lblPoints.Caption, "-5 kr");
  EXPECT_FALSE(g.tmr_kast.Enabled());
  EXPECT_FALSE(g.tmr_vred.Enabled());
  EXPECT_FALSE(g.tmrTid.Enabled());
}

TEST(Anger, AMissJustBeforeTheShiftEndsCostsNothingWhenTheClosingPanelComesFirst) {
  Scenario sc;
  const std::int64_t start = sc.StartShift(1, kRam, kCaughtAt600);
  frmGame& g = sc.game();
  WaitUntil(sc, start + 60440);
  ASSERT_TRUE(g.itemCaught);
  sc.Run("down Space\nwait 10\nup Space");
  WaitUntil(sc, start + 60990);  // the 55th tick of the fall: missed
  ASSERT_TRUE(g.tmr_vred.Enabled());
  sc.host().TakeSounds();

  WaitUntil(sc, start + 61000);
  EXPECT_EQ(g.gameState, stShiftOver);
  EXPECT_EQ(sc.host().TakeSounds(), std::vector<std::string>{"\\lyd\\ching.wav"});
  // The closing panel's tick comes before the first anger tick and stops the sequence.
  WaitUntil(sc, start + 61010);
  EXPECT_FALSE(g.tmr_vred.Enabled());
  EXPECT_TRUE(g.imgAfslutbox.Visible);
  sc.Run("wait 2000");
  EXPECT_TRUE(sc.host().TakeSounds().empty());
  EXPECT_EQ(g.score, 0);
  EXPECT_EQ(g.lblFinalScore.Caption, "0");
  EXPECT_EQ(g.lblTid.Caption, "00:00");
  EXPECT_EQ(g.imgMorv.Picture, g.imgMorv_objekt.Picture);
}

TEST(Anger, APenaltyHoldsAtTheSmallestEarnings) {
  Scenario sc;
  const std::int64_t start = sc.StartShift(2, kCpu, kCaughtAt600);
  frmGame& g = sc.game();
  g.score = std::numeric_limits<std::int32_t>::min() + 2;
  for (int sequence = 1; sequence <= 2; ++sequence) {
    g.tmr_vred.SetEnabled(true);
    WaitUntil(sc, start + 910 * sequence);
    ASSERT_FALSE(g.tmr_vred.Enabled()) << "sequence " << sequence;
    EXPECT_EQ(g.score, std::numeric_limits<std::int32_t>::min()) << "sequence " << sequence;
  }
  sc.Run("wait 10");
  EXPECT_EQ(g.lblPoints.Caption, "-2147483648 kr");
}

}  // namespace
}  // namespace plontrik
