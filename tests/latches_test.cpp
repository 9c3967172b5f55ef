// The key handlers only record: a held state for play, a latch set on release for the panels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/key_codes.h"
#include "scenario.h"

namespace plontrik {
namespace {

using testing::Scenario;

TEST(Latches, TapsBetweenTwoTicksLeaveOneLatchThatThePanelTakes) {
  Scenario sc;
  sc.Run("tap Space\ntap Space\ntap Space");
  EXPECT_TRUE(sc.game().keyPressed[vk::Space]);
  EXPECT_FALSE(sc.game().keyHeld[vk::Space]);
  EXPECT_EQ(sc.game().gameState, stIntro);

  sc.Run("wait 10");
  EXPECT_EQ(sc.game().gameState, stChooseTime);
  EXPECT_FALSE(sc.game().keyPressed[vk::Space]);
  EXPECT_FALSE(sc.game().imgStartbox.Visible);
  EXPECT_TRUE(sc.game().imgStartbox2.Visible);

  // The second panel does not go on by itself: the three taps were one press.
  sc.Run("wait 100");
  EXPECT_EQ(sc.game().gameState, stChooseTime);
}

TEST(Latches, APanelWaitsForTheReleaseOfAHeldKey) {
  Scenario sc;
  sc.Run("down Space\nwait 100");
  EXPECT_TRUE(sc.game().keyHeld[vk::Space]);
  EXPECT_FALSE(sc.game().keyPressed[vk::Space]);
  EXPECT_EQ(sc.game().gameState, stIntro);

  // Held cleared, latch set; the panel acts on its next tick.
  sc.Run("up Space");
  EXPECT_FALSE(sc.game().keyHeld[vk::Space]);
  EXPECT_TRUE(sc.game().keyPressed[vk::Space]);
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
  EXPECT_TRUE(sc.game().keyPressed[vk::Right]);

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

// What the window's host relies on to sleep through a panel: while the game says it waits for
// a key, ticks change nothing at all, and it says so on every panel.
TEST(Latches, APanelThatWaitsForItsKeyIsLeftAsItIsByEveryTick) {
  Scenario sc;
  frmGame& g = sc.game();
  const auto still = [&] {
    Json s = sc.State();
    std::erase_if(s.object, [](const auto& member) { return member.first == "t"; });
    return std::make_pair(s.Dump(), g.Layers());
  };
  struct Step {
    const char* script;
    bool waits;
  } const steps[] = {
      {"wait 10", true},  // the title
      {"down Space", true},
      {"up Space", false},  // its latch is for the next tick
      {"wait 10", true},    // the shift-length panel
      {"tap Left", true},   // a latch no panel reads
      {"tap Down", false},
      {"wait 10", true},
      {"tap Enter", false},
      {"wait 10", true},  // the controls panel
      {"tap Space\nwait 10", false},
      {"down Right\nwait 500", false},  // play
      {"up Right\nuntil gameState 5 61000", false},
      {"wait 10", true},  // the closing panel, shown
      {"tap J", false},
      {"wait 10", true},  // the title again
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.script);
    sc.Run(step.script);
    ASSERT_EQ(g.WaitsForKey(), step.waits);
    if (!step.waits) continue;
    const auto before = still();
    const std::uint64_t ticks = sc.host().scheduler().TickCount();
    sc.Run("wait 2000");
    EXPECT_EQ(sc.host().scheduler().TickCount(), ticks + 200);
    EXPECT_TRUE(still() == before);
  }
  // The game speaks only of its own timers: whoever runs one beside them (a recording's
  // checks) answers for it.
  Timer other(1000, true);
  sc.host().scheduler().Attach(other, [] {});
  EXPECT_TRUE(g.WaitsForKey());
}

}  // namespace
}  // namespace plontrik
