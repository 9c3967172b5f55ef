/*
 * Checks a virtual-time scheduler whose attached timers tick at whole intervals from the moment
 * they were enabled or last changed. Each test runs to a moment with RunUntil and compares the
 * logged "name@ms" ticks. A change made during a run counts from the current time, ticks due
 * together keep attach order, and a backlog is dropped rather than replayed.
 */
#include "platform/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plontrik {
namespace {

// Two timers whose ticks are logged as "name@ms".
struct Clock {
  Scheduler s;
  // a starts enabled; b starts disabled, so only a ticks until b is enabled.
  Timer a{10, true};
  Timer b{25, false};
  std::vector<std::string> log;
  Clock() {
    s.Attach(a, [this] { log.push_back("a@" + std::to_string(s.Now())); });
    s.Attach(b, [this] { log.push_back("b@" + std::to_string(s.Now())); });
  }
};

TEST(Scheduler, EnabledTimerTicksEveryIntervalFromItsStart) {
  Clock c;
  c.s.RunUntil(35);
  EXPECT_EQ(c.log, (std::vector<std::string>{"a@10", "a@20", "a@30"}));
  EXPECT_EQ(c.s.Now(), 35);
}

TEST(Scheduler, TimerChangesFollowTheRules) {
  struct Case {
    const char* what;
    void (*change)(Clock&);  // applied at t = 15
    std::vector<std::string> ticks_15_to_60;
  };
  const Case cases[] = {
      {"enabling an enabled timer changes nothing",
       [](Clock& c) { c.a.SetEnabled(true); },
       {"a@20", "a@30", "a@40", "a@50", "a@60"}},
      {"off and on again starts a new count",
       [](Clock& c) {
         c.a.SetEnabled(false);
         c.a.SetEnabled(true);
       },
       {"a@25", "a@35", "a@45", "a@55"}},
      {"setting Interval starts a new count, even to the same value",
       [](Clock& c) { c.a.SetInterval(10); },
       {"a@25", "a@35", "a@45", "a@55"}},
      {"a disabled timer never ticks", [](Clock& c) { c.a.SetEnabled(false); }, {}},
      {"ticks due together run in attach order",
       [](Clock& c) {
         c.a.SetEnabled(false);
         // Both timers restart at 15 with 25 ms, so both fall due at 40, a first; their next, 65,
         // is past 60.
         c.a.SetInterval(25);
         c.a.SetEnabled(true);
         c.b.SetEnabled(true);
       },
       {"a@40", "b@40"}},
  };
  for (const Case& k : cases) {
    Clock c;
    c.s.RunUntil(15);
    // Clearing at t = 15 leaves only the ticks after the change; a@10 has already gone.
    c.log.clear();
    k.change(c);
    c.s.RunUntil(60);
    EXPECT_EQ(c.log, k.ticks_15_to_60) << k.what;
  }
}

TEST(Scheduler, HandlerSeesItsOwnTickTimeAndChangesCountFromThere) {
  Scheduler s;
  Timer a{10, true};
  Timer b{7, false};
  std::vector<std::string> log;
  s.Attach(a, [&] {
    log.push_back("a@" + std::to_string(s.Now()));
    if (s.Now() == 10) b.SetEnabled(true);  // counts from 10, not from the end of the run
  });
  s.Attach(b, [&] { log.push_back("b@" + std::to_string(s.Now())); });
  s.RunUntil(25);
  // b, enabled inside a's tick at 10, falls due at 17 and 24.
  EXPECT_EQ(log, (std::vector<std::string>{"a@10", "b@17", "a@20", "b@24"}));
}

TEST(Scheduler, StopsBeforeTheNextTickWhenAsked) {
  Clock c;
  // The predicate stops the run after a@20, so Now stays 20 rather than reaching 100.
  c.s.RunUntil(100, [&] { return c.log.size() == 2; });
  EXPECT_EQ(c.log.size(), 2u);
  EXPECT_EQ(c.s.Now(), 20);
}

TEST(Scheduler, DropsABacklogInsteadOfABurst) {
  Clock c;
  // Running to 1000 then logs one tick of a, not a hundred, and a's count goes on from 1000.
  c.s.DropBacklog(1000, 250);
  c.s.RunUntil(1000);
  EXPECT_EQ(c.log, (std::vector<std::string>{"a@1000"}));
  c.s.RunUntil(1010);
  EXPECT_EQ(c.log.back(), "a@1010");
}

}  // namespace
}  // namespace plontrik
