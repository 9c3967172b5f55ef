// The item's way from the van to a box: the flight, the catch, carrying, letting go, the
// judgement at the box line, and what a sorted item pays.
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

using testing::kCpu;
using testing::kGfx;
using testing::kRam;
using testing::kSpeed100;

const char* KindDraw(const std::string& kind) {
  return kind == "CPU" ? kCpu : kind == "RAM" ? kRam : kGfx;
}

// When the n-th flight tick of a throw made at `start` has run (25 ms interval).
std::int64_t FlightTick(std::int64_t start, int n) { return start + 25 * n; }

TEST(Flight, EachThrowTakesItsKindAndSpeedFromTheTwoDraws) {
  struct Case {
    const char* kind_draw;
    const char* speed_draw;
    const char* kind;
    const char* file;
    float vx;
  };
  const Case cases[] = {
      {"0", "0", "CPU", "\\img\\hardware\\obj_cpu.gif", -45},
      {"0.3333", "0.5", "CPU", "\\img\\hardware\\obj_cpu.gif", -113},
      {"0.34", "0.4045", "RAM", "\\img\\hardware\\obj_ram.gif", -100},
      {"0.6666", "0.7725", "RAM", "\\img\\hardware\\obj_ram.gif", -150},
      {"0.67", "0.999", "GFX", "\\img\\hardware\\obj_gfx.gif", -180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind_draw) + " " + c.speed_draw);
    Scenario sc;
    sc.StartShift(2, c.kind_draw, c.speed_draw);
    EXPECT_EQ(sc.game().itemKind, c.kind);
    EXPECT_EQ(sc.Str("img_hardware.Picture"), c.file);
    EXPECT_EQ(sc.game().itemVX, c.vx);
    EXPECT_EQ(sc.game().itemVY, 250);
    EXPECT_EQ(sc.game().itemX, 9000);
    EXPECT_EQ(sc.game().img_hardware.Top, 3360);
    EXPECT_TRUE(sc.game().tmr_kast.Enabled());
  }
}

TEST(Flight, TheArcTickByTick) {
  Scenario sc;
  // The worker stays at 600, out of reach of an item thrown at -100.
  const std::int64_t start = sc.StartShift(2, kRam, kSpeed100);
  struct Row {
    int n;
    int vy;
    float top;
  };
  const Row rows[] = {{1, 240, 3120},   {24, 10, 360},    {25, 0, 360},
                      {50, -250, 3610}, {51, -260, 3870}, {52, -270, 4140},
                      {53, -280, 4420}, {57, -320, 5640}, {58, -330, 5970}};
  for (const Row& r : rows) {
    SCOPED_TRACE("flight tick " + std::to_string(r.n));
    WaitUntil(sc, FlightTick(start, r.n));
    const frmGame& g = sc.game();
    // Landing zeroes the speeds, so the last row is read from the height alone.
    if (r.n < 58) {
      EXPECT_EQ(g.itemVY, r.vy);
    }
    EXPECT_EQ(g.img_hardware.Top, r.top);
    EXPECT_EQ(g.itemX, 9000 - 100 * r.n);
    EXPECT_FALSE(g.itemCaught);
  }
}

TEST(Flight, AnUncaughtItemLandsAtTick58AndStaysThere) {
  Scenario sc;
  const std::int64_t start = sc.StartShift(2, kCpu, kSpeed100);
  WaitUntil(sc, FlightTick(start, 57));
  EXPECT_TRUE(sc.game().tmr_kast.Enabled());
  EXPECT_FALSE(sc.game().tmr_vred.Enabled());

  WaitUntil(sc, FlightTick(start, 58));
  const frmGame& g = sc.game();
  EXPECT_EQ(g.img_hardware.Top, 5970);
  EXPECT_EQ(g.itemX, 3200);
  EXPECT_EQ(g.itemVX, 0);
  EXPECT_EQ(g.itemVY, 0);
  EXPECT_FALSE(g.tmr_kast.Enabled());
  EXPECT_TRUE(g.tmr_vred.Enabled());
  EXPECT_FALSE(g.itemCaught);

  // Until the anger sequence's first tick the item lies where it landed.
  WaitUntil(sc, FlightTick(start, 58) + 49);
  EXPECT_EQ(g.img_hardware.Top, 5970);
  EXPECT_EQ(g.itemX, 3200);
}

TEST(Flight, CatchBandAndReachBoundsAreInclusive) {
  // With itemX 3900 at tick 51 (Top 3870) and 3800 at tick 52 (Top 4140), the reach is
  // workerX - 400 to workerX + 1800. At tick 50 (4000, Top 3610) the item is still above the
  // band, at tick 53 (3700, Top 4420) already below it.
  struct Case {
    float worker_x;
    bool caught_at_51;
    bool caught_at_52;
  };
  const Case cases[] = {
      {4300, true, true},    // itemX exactly at workerX - 400
      {4301, false, false},  // one twip beyond; at tick 52 even further
      {2100, true, true},    // itemX exactly at workerX + 1800
      {2099, false, true},   // one twip short at tick 51, in reach at tick 52
      {2000, false, true},   // exactly at workerX + 1800 at tick 52
      {1999, false, false},  // one twip short at tick 52
      {4400, false, false},  // in reach only at tick 50, above the band
      {1900, false, false},  // in reach only at tick 53, below the band
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("workerX " + std::to_string(c.worker_x));
    Scenario sc;
    const std::int64_t start = sc.StartShift(2, kCpu, kSpeed100);
    sc.game().workerX = c.worker_x;
    WaitUntil(sc, FlightTick(start, 51));
    EXPECT_EQ(sc.game().itemCaught, c.caught_at_51);
    WaitUntil(sc, FlightTick(start, 52));
    EXPECT_EQ(sc.game().itemCaught, c.caught_at_52);
    WaitUntil(sc, FlightTick(start, 58));
    EXPECT_EQ(sc.game().tmr_vred.Enabled(), !c.caught_at_52) << "landing";
    EXPECT_EQ(sc.game().workerX, c.worker_x);
  }
}

TEST(PlayTick, WalkingStaysWithinTheLimits) {
  struct Case {
    float from;
    bool left;
    bool right;
    float to;
  };
  const Case cases[] = {
      {600, false, false, 600},  {600, true, false, 500},   {600, false, true, 700},
      {600, true, true, 500},    {-100, true, false, -200}, {-200, true, false, -200},
      {-150, true, false, -200}, {6100, false, true, 6200}, {6200, false, true, 6200},
      {6200, true, true, 6100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.left ? " Left" : "") + (c.right ? " Right" : ""));
    Scenario sc;
    sc.StartShift(2, kCpu, kSpeed100);
    sc.game().workerX = c.from;
    if (c.left) sc.Run("down Left");
    if (c.right) sc.Run("down Right");
    sc.Run("wait 10");
    EXPECT_EQ(sc.game().workerX, c.to);
  }
}

TEST(PlayTick, ACaughtItemIsCarriedInTheHandsWhileItsFlightGoesOn) {
  Scenario sc;
  const std::int64_t start = sc.StartShift(2, kRam, kSpeed100);
  sc.game().workerX = 3000;
  WaitUntil(sc, FlightTick(start, 51));
  ASSERT_TRUE(sc.game().itemCaught);
  EXPECT_EQ(sc.game().img_hardware.Top, 3870);  // the catch itself moves nothing

  // The next play tick pulls the item into the hands; the pose stays the catching one.
  WaitUntil(sc, FlightTick(start, 51) + 5);
  EXPECT_EQ(sc.game().img_hardware.Top, 3600);
  EXPECT_EQ(sc.game().itemX, 3800);
  EXPECT_EQ(sc.game().imgMorv.Picture, sc.game().imgMorv_grib.Picture);

  sc.Run("down Right\nwait 10");
  EXPECT_EQ(sc.game().workerX, 3100);
  EXPECT_EQ(sc.game().itemX, 3900);
  EXPECT_EQ(sc.game().img_hardware.Top, 3600);
  sc.Run("up Right");

  // Every flight tick goes on lowering the upward speed for as long as the carry lasts.
  for (int n : {52, 53, 100, 400}) {
    WaitUntil(sc, FlightTick(start, n));
    EXPECT_EQ(sc.game().itemVY, 250 - 10 * n) << "flight tick " << n;
    EXPECT_TRUE(sc.game().itemCaught);
  }
  // A play tick puts the item back in the hands after the flight tick moved it.
  WaitUntil(sc, FlightTick(start, 400) + 10);
  EXPECT_EQ(sc.game().img_hardware.Top, 3600);
  EXPECT_EQ(sc.game().itemX, sc.game().workerX + 800);
  EXPECT_FALSE(sc.game().tmr_vred.Enabled());
}

TEST(PlayTick, SpaceHeldAtTheCatchLetsGoAtTheFirstPlayTickAndTheFallIsJudgedAt5800) {
  for (const char* kind : {kRam, kCpu}) {
    const bool sorted = kind == kRam;  // the item is let go at 3800, over the RAM box
    SCOPED_TRACE(sorted ? "over its own box" : "over another kind's box");
    Scenario sc;
    const std::int64_t start = sc.StartShift(2, kind, kSpeed100);
    sc.game().workerX = 3000;
    sc.Run("down Space");
    // An item in flight cannot be let go.
    WaitUntil(sc, FlightTick(start, 51) - 1);
    EXPECT_FALSE(sc.game().itemDropped);
    WaitUntil(sc, FlightTick(start, 51));
    EXPECT_TRUE(sc.game().itemCaught);
    EXPECT_FALSE(sc.game().itemDropped);

    // First play tick after the catch: in the hands, released, and fallen 40 twips.
    const std::int64_t released = FlightTick(start, 51) + 5;
    WaitUntil(sc, released);
    frmGame& g = sc.game();
    EXPECT_TRUE(g.itemDropped);
    EXPECT_FALSE(g.itemCaught);
    EXPECT_EQ(g.itemX, 3800);
    EXPECT_EQ(g.img_hardware.Top, 3640);
    EXPECT_EQ(g.imgMorv.Picture, g.imgMorv_objekt.Picture);
    EXPECT_EQ(g.imgMorvmask.Picture, g.imgMorv_objekt_mask.Picture);
    sc.Run("up Space\ndown Left");

    // The flight tick stands idle from the drop on; the worker walks away freely.
    WaitUntil(sc, released + 530);  // the 54th tick of the fall
    EXPECT_EQ(g.img_hardware.Top, 5760);
    EXPECT_TRUE(g.itemDropped);
    EXPECT_EQ(g.itemX, 3800);
    EXPECT_EQ(g.itemVY, -260);
    EXPECT_EQ(g.itemVX, -100);
    EXPECT_EQ(g.workerX, -200);
    EXPECT_EQ(g.score, 0);
    EXPECT_FALSE(g.tmr_vred.Enabled());
    sc.host().TakeSounds();

    WaitUntil(sc, released + 540);  // the 55th: Top 5800, judged
    EXPECT_FALSE(g.itemDropped);
    if (sorted) {
      EXPECT_EQ(g.score, 5);
      EXPECT_EQ(g.lblPoints.Caption, "5 kr");
      EXPECT_EQ(g.itemX, 9000);  // the next throw
      EXPECT_EQ(g.img_hardware.Top, 3360);
      EXPECT_EQ(g.imgMorv.Picture, g.imgMorv_grib.Picture);
      EXPECT_FALSE(g.tmr_vred.Enabled());
      EXPECT_EQ(sc.host().TakeSounds(), std::vector<std::string>{"\\lyd\\kasse.wav"});
    } else {
      EXPECT_EQ(g.score, 0);
      EXPECT_EQ(g.img_hardware.Top, 5800);
      EXPECT_TRUE(g.tmr_vred.Enabled());
      EXPECT_TRUE(sc.host().TakeSounds().empty());
    }
  }
}

TEST(PlayTick, TheWholeItemMustLieWithinTheBoxOfItsKind) {
  struct Box {
    std::string kind;
    float left;
  };
  const Box boxes[] = {{"CPU", 720}, {"RAM", 3120}, {"GFX", 5520}};
  // Where the item is let go: its left edge at `x`, or, with `right_edge`, its right edge.
  struct Case {
    std::string kind;
    float x;
    bool right_edge;
    bool sorted;
  };
  std::vector<Case> cases;
  for (const Box& b : boxes) {
    cases.push_back({b.kind, b.left, false, true});
    cases.push_back({b.kind, b.left - 1, false, false});
    cases.push_back({b.kind, b.left + 2190, true, true});
    cases.push_back({b.kind, b.left + 2191, true, false});
    for (const Box& other : boxes) {
      if (other.kind != b.kind) cases.push_back({b.kind, other.left, false, false});
    }
  }
  cases.push_back({"CPU", 0, false, false});     // left of the first box
  cases.push_back({"CPU", 2950, false, false});  // between CPU and RAM
  cases.push_back({"RAM", 2950, false, false});
  cases.push_back({"RAM", 5400, false, false});  // between RAM and GFX
  cases.push_back({"GFX", 5400, false, false});
  cases.push_back({"GFX", 8000, false, false});  // right of the last box

  for (const Case& c : cases) {
    Scenario sc;
    sc.StartShift(2, KindDraw(c.kind), kSpeed100);
    frmGame& g = sc.game();
    ASSERT_EQ(g.itemKind, c.kind);
    for (const PictureBox* box : {&g.imgKasse_cpu, &g.imgKasse_ram, &g.imgKasse_gfx}) {
      ASSERT_EQ(box->Width(), 2190);
    }
    const float x = c.right_edge ? c.x - g.img_hardware.Width() : c.x;
    SCOPED_TRACE(c.kind + " let go at itemX " + std::to_string(x));

    // A falling item, 55 play ticks above the box line, timed so that no flight tick comes
    // with the judging tick to move the item on.
    sc.Run("wait 10");
    sc.host().TakeSounds();
    g.itemCaught = false;
    g.itemDropped = true;
    g.itemX = x;
    g.img_hardware.Top = 3600;
    sc.Run("wait 540");
    EXPECT_EQ(g.img_hardware.Top, 5760);
    EXPECT_TRUE(g.itemDropped);
    EXPECT_FALSE(g.tmr_vred.Enabled());
    sc.Run("wait 10");
    EXPECT_FALSE(g.itemDropped);
    EXPECT_EQ(g.score, c.sorted ? 5 : 0);
    EXPECT_EQ(g.tmr_vred.Enabled(), !c.sorted);
    EXPECT_EQ(g.itemX, c.sorted ? 9000 : x);
    EXPECT_EQ(sc.host().TakeSounds().size(), c.sorted ? 1u : 0u);
  }
}

TEST(ItemSorted, PayAndSpeedUpsOfATwoMinuteShift) {
  Scenario sc;
  sc.StartShift(2, kCpu, kSpeed100);
  frmGame& g = sc.game();
  ASSERT_EQ(g.speedUpEvery, 2);
  struct Row {
    int item;
    int interval_before;
    int score;
    int count;
    int interval_after;
  };
  const Row rows[] = {{1, 25, 5, 1, 25},  {2, 25, 10, 0, 24}, {3, 24, 16, 1, 24},
                      {4, 24, 22, 0, 23}, {5, 23, 29, 1, 23}, {39, 6, 556, 1, 6},
                      {40, 6, 580, 0, 5}, {41, 5, 605, 0, 5}, {42, 5, 630, 0, 5}};
  std::size_t next = 0;
  for (int item = 1; item <= 42; ++item) {
    const bool listed = rows[next].item == item;
    if (listed) {
      EXPECT_EQ(g.tmr_kast.Interval(), rows[next].interval_before) << "item " << item;
    }
    g.ItemSorted();
    if (!listed) continue;
    SCOPED_TRACE("item " + std::to_string(item));
    EXPECT_EQ(g.score, rows[next].score);
    EXPECT_EQ(g.sortedSinceSpeedUp, rows[next].count);
    EXPECT_EQ(g.tmr_kast.Interval(), rows[next].interval_after);
    ++next;
  }
  ASSERT_EQ(next, std::size(rows));
  // At the fastest speed nothing counts any more and every item pays 25.
  for (int item = 43; item <= 60; ++item) g.ItemSorted();
  EXPECT_EQ(g.score, 630 + 18 * 25);
  EXPECT_EQ(g.tmr_kast.Interval(), 5);
  EXPECT_EQ(g.sortedSinceSpeedUp, 0);
}

TEST(ItemSorted, EveryShiftLengthReachesTheFastestSpeedAfterTwentySpeedUps) {
  for (std::int16_t k = 1; k <= 5; ++k) {
    SCOPED_TRACE("speedUpEvery " + std::to_string(k));
    Scenario sc;
    sc.StartShift(2, kCpu, kSpeed100);
    frmGame& g = sc.game();
    g.speedUpEvery = k;
    for (int n = 1; n <= 20 * k; ++n) {
      const std::int32_t before = g.score;
      g.ItemSorted();
      ASSERT_EQ(g.score - before, 5 + (n - 1) / k) << "item " << n;
    }
    EXPECT_EQ(g.score, 290 * k);
    EXPECT_EQ(g.tmr_kast.Interval(), 5);
    g.ItemSorted();
    EXPECT_EQ(g.score, 290 * k + 25);
    EXPECT_EQ(g.tmr_kast.Interval(), 5);
  }
}

TEST(ItemSorted, LabelSizeFollowsTheNewEarnings) {
  struct Case {
    std::int32_t before;
    int interval;
    float size_before;
    std::int32_t after;
    float size_after;
  };
  const Case cases[] = {
      {994, 25, 14, 999, 18}, {995, 25, 18, 1000, 14}, {990, 20, 18, 1000, 14},
      {-5, 25, 14, 0, 18},    {-30, 25, 14, -25, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " at interval " + std::to_string(c.interval));
    Scenario sc;
    sc.StartShift(2, kCpu, kSpeed100);
    frmGame& g = sc.game();
    g.score = c.before;
    g.tmr_kast.SetInterval(c.interval);
    g.lblPoints.FontSize = c.size_before;
    g.ItemSorted();
    EXPECT_EQ(g.score, c.after);
    EXPECT_EQ(g.lblPoints.FontSize, c.size_after);
    sc.Run("wait 10");
    EXPECT_EQ(g.lblPoints.Caption, std::to_string(c.after) + " kr");
  }
}

TEST(ItemSorted, AddsASecondStartsTheCueAndTheNextThrow) {
  Scenario sc;
  const std::int64_t start = sc.StartShift(2, kCpu, kSpeed100);
  frmGame& g = sc.game();
  WaitUntil(sc, start + 1000);
  ASSERT_EQ(g.lblTid.Caption, "01:59");
  // Mid-fall, as the play tick calls it.
  g.itemDropped = true;
  g.itemX = 1000;
  g.img_hardware.Top = 5800;
  g.imgMorv.Picture = g.imgMorv_objekt.Picture;
  g.imgMorvmask.Picture = g.imgMorv_objekt_mask.Picture;
  sc.host().TakeSounds();
  sc.Run("random 0.9\nrandom 0");
  g.ItemSorted();
  EXPECT_EQ(sc.host().TakeSounds(), std::vector<std::string>{"\\lyd\\kasse.wav"});
  EXPECT_FALSE(g.itemDropped);
  EXPECT_EQ(g.clockMinutes, 1);
  EXPECT_EQ(g.clockSeconds, 60);
  EXPECT_EQ(g.lblTid.Caption, "01:60");
  EXPECT_EQ(g.itemKind, "GFX");
  EXPECT_EQ(g.itemVX, -45);
  EXPECT_EQ(g.itemVY, 250);
  EXPECT_EQ(g.itemX, 9000);
  EXPECT_EQ(g.img_hardware.Top, 3360);
  EXPECT_EQ(g.imgMorv.Picture, g.imgMorv_grib.Picture);
  EXPECT_EQ(g.imgMorvmask.Picture, g.imgMorv_grib_mask.Picture);
  // The clock counts the extra second down like any other.
  WaitUntil(sc, start + 2000);
  EXPECT_EQ(g.lblTid.Caption, "01:59");
}

TEST(ItemSorted, APaymentHoldsAtTheLargestEarnings) {
  Scenario sc;
  sc.StartShift(2, kCpu, kSpeed100);
  frmGame& g = sc.game();
  g.score = std::numeric_limits<std::int32_t>::max() - 3;
  g.ItemSorted();
  EXPECT_EQ(g.score, std::numeric_limits<std::int32_t>::max());
  g.ItemSorted();
  EXPECT_EQ(g.score, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(g.lblPoints.FontSize, 14);
}

}  // namespace
}  // namespace plontrik
