#pragma once
// A window host's pause on its real clock: the host's own loop runs a 10 ms timer, P pauses it
// after its tick at 200 ms and P again resumes it some hundreds of milliseconds of wall time
// later. Every tick from 10 to 800 ms must come once, and after the resume each on the
// unpaused schedule moved on by the pause: never earlier, and not later either.
//
// The pause lasts longer than the backlog a host lets a timer catch up on (250 ms), so a resume
// that forgot the pause drops ticks; a shorter pause would run them in a burst, early.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

#include "platform/scheduler.h"
#include "platform/window_client.h"

namespace plontrik::testing {

inline std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Notes, on the loop's own thread, when the host was first seen paused and then running again:
// a host asks for the layers on every pass, after it has taken the window's events.
template <class WindowHost>
class PauseWatcher : public WindowClient {
 public:
  explicit PauseWatcher(const WindowHost& host) : host_(host) {}
  void KeyDown(std::int16_t) override {}
  void KeyUp(std::int16_t) override {}
  void KeyRelease(std::int16_t) override {}
  void Layers(WindowLayers& into) const override {
    into = WindowLayers{};
    if (host_.Paused() && paused_seen_ns == 0) {
      paused_seen_ns = SteadyNs();
      paused.store(true);
    }
    if (!host_.Paused() && paused_seen_ns != 0 && resumed_seen_ns == 0) {
      resumed_seen_ns = SteadyNs();
    }
  }

  mutable std::int64_t paused_seen_ns = 0;
  mutable std::int64_t resumed_seen_ns = 0;
  mutable std::atomic<bool> paused{false};

 private:
  const WindowHost& host_;
};

// Runs the host (opened) through the pause; `press_p` presses and lets go of P in its window,
// from any thread; `close` asks the window to close, from another thread, should the loop hang.
template <class WindowHost>
void ExpectResumeOnTheTick(WindowHost& host, const std::function<void()>& press_p,
                           const std::function<void()>& close) {
  constexpr std::int64_t kPauseAfter = 200, kEnd = 800, kPauseNs = 400'000'000;
  struct Tick {
    std::int64_t at, wall_ns;
  };
  std::vector<Tick> ticks;
  Timer timer(10, true);
  host.scheduler().Attach(timer, [&] {
    const std::int64_t now = host.scheduler().Now();
    ticks.push_back({now, SteadyNs()});
    if (now == kPauseAfter) press_p();
    if (now >= kEnd || ticks.size() > 1000) host.End();
  });
  PauseWatcher<WindowHost> client(host);
  std::atomic<bool> done{false};
  std::int64_t resume_pressed_ns = 0;
  // The player's hand, on a thread of its own.
  std::thread player([&] {
    for (int i = 0; i < 500 && !client.paused.load(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::nanoseconds(kPauseNs));
    resume_pressed_ns = SteadyNs();
    press_p();
    for (int i = 0; i < 1000 && !done.load(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!done.load()) close();
  });
  host.Run(client);
  done.store(true);
  player.join();
  host.scheduler().Detach(timer);

  ASSERT_NE(client.paused_seen_ns, 0) << "P did not pause";
  ASSERT_NE(client.resumed_seen_ns, 0) << "P did not resume";
  std::vector<std::int64_t> times, want;
  for (const Tick& t : ticks) {
    if (t.at <= kEnd) times.push_back(t.at);
  }
  for (std::int64_t at = 10; at <= kEnd; at += 10) want.push_back(at);
  ASSERT_EQ(times, want) << "a tick was lost or ran twice";

  // Where each tick stood against the wall clock: a tick is never early, so the least late one
  // before the pause tells where the clock started, within a millisecond or so. A loop that
  // woke late may run a tick or two after the one that pressed P before it takes the key: those
  // ran before the pause too.
  const auto offset = [](const Tick& t) { return t.wall_ns - t.at * 1'000'000; };
  std::int64_t before = INT64_MAX, after = INT64_MAX, pause_tick_ns = 0;
  for (const Tick& t : ticks) {
    const bool ran_before = t.at <= kPauseAfter || t.wall_ns < client.paused_seen_ns;
    std::int64_t& side = ran_before ? before : after;
    side = std::min(side, offset(t));
    if (ran_before) pause_tick_ns = std::max(pause_tick_ns, t.wall_ns);
  }
  // The pause began after the last tick before it and by the time the loop first showed it
  // paused; it ended after the second P and by the time the loop showed it running.
  const std::int64_t shortest = resume_pressed_ns - client.paused_seen_ns;
  const std::int64_t longest = client.resumed_seen_ns - pause_tick_ns;
  const std::int64_t moved = after - before;
  constexpr std::int64_t kSlackNs = 25'000'000;
  std::cout << "paused for " << shortest / 1e6 << " to " << longest / 1e6
            << " ms of wall time; the ticks after it moved on by " << moved / 1e6 << " ms"
            << std::endl;
  EXPECT_GE(shortest, kPauseNs);
  EXPECT_GE(moved, shortest - kSlackNs) << "ticks after the resume came early";
  EXPECT_LE(moved, longest + kSlackNs) << "ticks after the resume came late";
}

}  // namespace plontrik::testing
