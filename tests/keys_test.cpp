// Whatever the keyboard sends: every 16-bit code, releases with no press before them,
// auto-repeat storms and every key at once, on every screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/key_codes.h"
#include "scenario.h"

namespace plontrik {
namespace {

using testing::Scenario;

constexpr std::int16_t kScreens[] = {stIntro, stChooseTime, stReady, stPlaying, stShiftOver};

// A game played up to the given screen.
std::unique_ptr<Scenario> OnScreen(std::int16_t screen) {
  auto sc = std::make_unique<Scenario>();
  if (screen >= stPlaying) {
    // The first throw is a RAM at -100 that never comes into the reach of the worker at 600.
    sc->StartShift(1, testing::kRam, testing::kSpeed100);
  } else {
    if (screen >= stChooseTime) sc->Run("tap Space\nwait 10");
    if (screen >= stReady) sc->Run("tap Down\nwait 10\ntap Enter\nwait 10");
  }
  if (screen == stShiftOver) {
    sc->game().clockMinutes = 0;
    sc->game().clockSeconds = 0;
    sc->Run("wait 1000\nwait 10");
  }
  EXPECT_EQ(sc->game().gameState, screen);
  return sc;
}

// The state as the scenario runner prints it, less the two key arrays.
std::string StateWithoutKeys(const Scenario& sc) {
  Json s = sc.State();
  std::erase_if(s.object, [](const auto& member) {
    return member.first == "keyHeld" || member.first == "keyPressed";
  });
  return s.Dump();
}

// What holds on every tick whatever the keys did.
void ExpectSane(Scenario& sc) {
  const frmGame& g = sc.game();
  EXPECT_FALSE(sc.host().Ended());
  EXPECT_TRUE(g.gameState == stIntro || g.gameState == stChooseTime || g.gameState == stReady ||
              g.gameState == stPlaying || g.gameState == stShiftOver)
      << g.gameState;
  EXPECT_GE(g.workerX, -200);
  EXPECT_LE(g.workerX, 6200);
  EXPECT_EQ(static_cast<int>(g.workerX) % 100, 0) << g.workerX;
  EXPECT_GE(g.angerFrame, 1);
  EXPECT_LE(g.angerFrame, 3);
  EXPECT_GE(g.clockMinutes, 0);
  EXPECT_LE(g.clockMinutes, 5);
}

TEST(Keys, EverySixteenBitCodeOnEveryScreenTouchesOnlyItsOwnSlot) {
  for (const std::int16_t screen : kScreens) {
    SCOPED_TRACE("screen " + std::to_string(screen));
    auto sc = OnScreen(screen);
    frmGame& g = sc->game();
    const std::string before = StateWithoutKeys(*sc);
    const auto pressed_before = g.keyPressed;

    for (int code = std::numeric_limits<std::int16_t>::min();
         code <= std::numeric_limits<std::int16_t>::max(); ++code) {
      g.Form_KeyDown(static_cast<std::int16_t>(code), 0);
    }
    for (int i = 0; i < kKeySlots; ++i) EXPECT_TRUE(g.keyHeld[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(g.keyPressed, pressed_before);
    EXPECT_EQ(StateWithoutKeys(*sc), before);

    for (int code = std::numeric_limits<std::int16_t>::min();
         code <= std::numeric_limits<std::int16_t>::max(); ++code) {
      g.Form_KeyUp(static_cast<std::int16_t>(code), 0);
    }
    for (int i = 0; i < kKeySlots; ++i) {
      EXPECT_FALSE(g.keyHeld[static_cast<std::size_t>(i)]) << i;
      EXPECT_TRUE(g.keyPressed[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(StateWithoutKeys(*sc), before);

    // The game then acts on every latch at once and carries on.
    for (int t = 0; t < 300; ++t) {
      sc->Run("wait 1");
      ExpectSane(*sc);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(Keys, CodesWithNoSlotChangeNothingOnAnyScreen) {
  // Codes just outside the slots and far outside, each on its own in a fresh game, so that a
  // stray write cannot hide behind the slot a neighbouring code sets.
  const std::int16_t codes[] = {-32768, -201, -2, -1, 201, 202, 255, 256, 4096, 32767};
  // All slots at rest, where a stray latch or hold shows anywhere; and slots at both ends
  // and in between in use, where a stray write shows next to them.
  const char* const slots[] = {"", "down Left\ntap Up\ndown 200\ntap 0\n"};
  // Then the game runs on and must read its keys as if the code had never come.
  const std::string after = "up Left\nup 200\ntap Space\nwait 10";
  for (const std::int16_t screen : kScreens) {
    for (const char* in_use : slots) {
      auto untouched = OnScreen(screen);
      untouched->Run(in_use);
      const std::string before = untouched->State().Dump();
      untouched->Run(after);
      const std::int16_t next_screen = untouched->game().gameState;
      untouched->Run("wait 300");
      const std::string later = untouched->State().Dump();
      for (const std::int16_t code : codes) {
        SCOPED_TRACE("screen " + std::to_string(screen) + ", key code " + std::to_string(code) +
                     (*in_use ? ", slots in use" : ""));
        auto sc = OnScreen(screen);
        sc->Run(in_use);
        ASSERT_EQ(sc->State().Dump(), before);

        // Through the key handlers, and through the scenario runner's key commands.
        sc->game().Form_KeyDown(code, 0);
        sc->game().Form_KeyUp(code, 0);
        EXPECT_EQ(sc->State().Dump(), before);
        const std::string name = std::to_string(code);
        sc->Run("tap " + name + "\ndown " + name);
        EXPECT_EQ(sc->State().Dump(), before);
        sc->Run("up " + name);
        EXPECT_EQ(sc->State().Dump(), before);
        EXPECT_TRUE(sc->Errors().empty()) << sc->Errors();

        sc->Run(after);
        EXPECT_EQ(sc->game().gameState, next_screen);
        sc->Run("wait 300");
        EXPECT_EQ(sc->State().Dump(), later);
      }
      // On the title panel that Space must have been read.
      if (screen == stIntro) {
        EXPECT_EQ(next_screen, stChooseTime);
      }
    }
  }
}

TEST(Keys, AReleaseWithNoPressLatchesTheKeyButHoldsNothing) {
  // While the worker carries an item, a stray Space release must not let go of it: letting
  // go needs Space held.
  Scenario sc;
  sc.StartShift(2, testing::kCpu, testing::kCaughtAt600);
  sc.Run("until itemCaught true 3000");
  frmGame& g = sc.game();
  ASSERT_TRUE(g.itemCaught);
  g.Form_KeyUp(vk::Space, 0);
  EXPECT_FALSE(g.keyHeld[vk::Space]);
  EXPECT_TRUE(g.keyPressed[vk::Space]);
  sc.Run("wait 200");
  EXPECT_TRUE(g.itemCaught);
  EXPECT_FALSE(g.itemDropped);
  ExpectSane(sc);
}

TEST(Keys, AnAutoRepeatStormMovesTheWorkerAsOneHeldKey) {
  auto sc = OnScreen(stPlaying);
  frmGame& g = sc->game();
  ASSERT_EQ(g.workerX, 600);
  float last = g.workerX;
  int steps = 0;
  // Forty repeats every millisecond for half a second: the worker still walks one step of
  // 100 twips per main tick.
  for (int ms = 0; ms < 500; ++ms) {
    for (int i = 0; i < 40; ++i) g.Form_KeyDown(vk::Right, 0);
    sc->Run("wait 1");
    if (g.workerX != last) {
      EXPECT_EQ(g.workerX - last, 100) << "at " << sc->Now();
      last = g.workerX;
      ++steps;
    }
  }
  EXPECT_EQ(steps, 50);
  EXPECT_EQ(g.workerX, 5600);
  EXPECT_FALSE(g.keyPressed[vk::Right]);

  // One release stops him, however many presses came before it.
  g.Form_KeyUp(vk::Right, 0);
  sc->Run("wait 100");
  EXPECT_EQ(g.workerX, 5600);
  EXPECT_TRUE(g.keyPressed[vk::Right]);
  ExpectSane(*sc);
}

TEST(Keys, AllKeysDownAtOnceThenUpOnEveryScreen) {
  for (const std::int16_t screen : kScreens) {
    SCOPED_TRACE("screen " + std::to_string(screen));
    auto sc = OnScreen(screen);
    frmGame& g = sc->game();
    for (int code = 0; code < kKeySlots; ++code) g.Form_KeyDown(static_cast<std::int16_t>(code), 0);
    for (int t = 0; t < 2000; ++t) {
      sc->Run("wait 1");
      ExpectSane(*sc);
      if (::testing::Test::HasFailure()) return;
    }
    for (int code = 0; code < kKeySlots; ++code) g.Form_KeyUp(static_cast<std::int16_t>(code), 0);
    for (int t = 0; t < 2000; ++t) {
      sc->Run("wait 1");
      ExpectSane(*sc);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace plontrik
