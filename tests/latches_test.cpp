// The key handlers only record: a held state for play, a latch set on release for the panels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "scenario.h"

namespace plontrik {
namespace {

using testing::Scenario;

TEST(Latches, TapsBetweenTwoTicksLeaveOneLatchThatThePanelTakes) {
  Scenario sc;
  sc.Run("tap Space\ntap Space\ntap Space");
  EXPECT_TRUE(sc.game().keyPressed[32]);
  EXPECT_FALSE(sc.game().keyHeld[32]);
  EXPECT_EQ(sc.game().gameState, stIntro);

  sc.Run("wait 10");
  EXPECT_EQ(sc.game().gameState, stChooseTime);
  EXPECT_FALSE(sc.game().keyPressed[32]);
  EXPECT_FALSE(sc.game().imgStartbox.Visible);
  EXPECT_TRUE(sc.game().imgStartbox2.Visible);

  // The second panel does not go on by itself: the three taps were one press.
  sc.Run("wait 100");
  EXPECT_EQ(sc.game().gameState, stChooseTime);
}

TEST(Latches, APanelWaitsForTheReleaseOfAHeldKey) {
  Scenario sc;
  sc.Run("down Space\nwait 100");
  EXPECT_TRUE(sc.game().keyHeld[32]);
  EXPECT_FALSE(sc.game().keyPressed[32]);
  EXPECT_EQ(sc.game().gameState, stIntro);

  // Held cleared, latch set; the panel acts on its next tick.
  sc.Run("up Space");
  EXPECT_FALSE(sc.game().keyHeld[32]);
  EXPECT_TRUE(sc.game().keyPressed[32]);
  EXPECT_EQ(sc.game().gameState, stIntro);
  sc.Run("wait 10");
  EXPECT_EQ(sc.game().gameState, stChooseTime);
}

TEST(Latches, PlayCountsAKeyOnlyWhileItIsDown) {
  Scenario sc;
  sc.StartShift();
  ASSERT_EQ(sc.game().gameState, stPlaying);
  ASSERT_EQ(sc.game().workerX, 600);

  // A tap between two ticks is latched but never seen as held.
  sc.Run("tap Right\nwait 10");
  EXPECT_EQ(sc.game().workerX, 600);
  EXPECT_TRUE(sc.game().keyPressed[39]);

  sc.Run("down Right\nwait 30");
  EXPECT_EQ(sc.game().workerX, 900);
  sc.Run("up Right\nwait 30");
  EXPECT_EQ(sc.game().workerX, 900);
  sc.Run("down Left\nwait 20\nup Left\nwait 20");
  EXPECT_EQ(sc.game().workerX, 700);
}

TEST(Latches, TheFirstAndLastSlotsAreKeysLikeAnyOther) {
  Scenario sc;
  frmGame& g = sc.game();
  g.Form_KeyDown(0, 0);
  g.Form_KeyDown(200, 0);
  EXPECT_TRUE(g.keyHeld[0]);
  EXPECT_TRUE(g.keyHeld[200]);
  g.Form_KeyUp(200, 0);
  EXPECT_FALSE(g.keyHeld[200]);
  EXPECT_TRUE(g.keyPressed[200]);
  EXPECT_FALSE(g.keyPressed[0]);
  // A release the window never saw go down still latches; the shift state changes nothing.
  g.Form_KeyUp(16, 0);
  g.Form_KeyUp(65, 1);
  EXPECT_TRUE(g.keyPressed[16]);
  EXPECT_TRUE(g.keyPressed[65]);
  EXPECT_FALSE(g.keyHeld[65]);
}

TEST(Latches, CodesOutsideTheArraysChangeNothing) {
  for (const std::int16_t code : {201, 255, -1, -32768, 32767}) {
    SCOPED_TRACE("key code " + std::to_string(code));
    Scenario sc;
    // Some slots in use, so that a stray write would show next to them.
    sc.Run("down Left\ntap Up\ndown 200\ntap 0");
    const std::string before = sc.State().Dump();

    sc.game().Form_KeyDown(code, 0);
    sc.game().Form_KeyUp(code, 0);
    sc.Run("tap " + std::to_string(code) + "\ndown " + std::to_string(code));
    EXPECT_EQ(sc.State().Dump(), before);
    sc.Run("up " + std::to_string(code));
    EXPECT_EQ(sc.State().Dump(), before);

    // The game runs on and still reads its keys.
    sc.Run("tap Space\nwait 10");
    EXPECT_EQ(sc.game().gameState, stChooseTime);
    EXPECT_TRUE(sc.Errors().empty()) << sc.Errors();
  }
}

}  // namespace
}  // namespace plontrik
