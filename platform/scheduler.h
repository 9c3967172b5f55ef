#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace plontrik {

class Scheduler;

// A millisecond timer as the game sees it. While enabled it ticks every Interval ms,
// counted from the moment it was enabled or its Interval was last set.
class Timer {
 public:
  Timer(int interval, bool enabled) : interval_(interval), enabled_(enabled) {}
  // A timer leaves its scheduler when it goes, so a scheduler never calls a handler whose
  // owner is gone.
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  bool Enabled() const { return enabled_; }
  // Enabling an enabled timer changes nothing; off and on again starts a new count.
  void SetEnabled(bool on);
  int Interval() const { return interval_; }
  // Starts a new count from now, whether or not the value changed.
  void SetInterval(int ms);

 private:
  friend class Scheduler;
  void Restart();

  Scheduler* scheduler_ = nullptr;
  std::function<void()> handler_;
  int interval_;
  bool enabled_;
  std::int64_t due_ = 0;
};

// Runs timer ticks in time order. The same code serves the real clock and virtual time:
// only where "now" comes from differs, so a scripted run replays a real one tick for tick.
// Ticks due at the same moment run in the order the timers were attached.
class Scheduler {
 public:
  Scheduler() = default;
  // Timers that outlive their scheduler are left detached, never pointing at it.
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Attaches a timer; an enabled one starts counting from Now(). A timer attached elsewhere
  // (or here) before is moved, so it never ticks twice.
  void Attach(Timer& timer, std::function<void()> handler);
  // Detaches a timer: it ticks no more. Detaching one that is not attached does nothing.
  void Detach(Timer& timer);
  // Timers attached now.
  std::size_t TimerCount() const { return timers_.size(); }

  // Milliseconds: the due time of the tick being handled, else the time last advanced to.
  std::int64_t Now() const { return now_; }
  // The earliest due time among enabled timers.
  std::optional<std::int64_t> NextDue() const;

  // Runs, one at a time, every tick due at or before `until`; stops early, before a tick,
  // when `stop` says so. Afterwards Now() is `until` unless it stopped early. Paused, it runs
  // nothing and Now() stands.
  void RunUntil(std::int64_t until, const std::function<bool()>& stop = {});

  // After a stall (a suspended machine, a debugger), every timer that is more than `limit`
  // ms behind `now` ticks once at `now` instead of catching up with a burst of ticks.
  void DropBacklog(std::int64_t now, std::int64_t limit);

  // Ticks handled so far.
  std::uint64_t TickCount() const { return ticks_; }

  // Paused, no timer ticks and Now() stands, whatever RunUntil is asked. The host keeps the
  // time spent paused out of the time it hands RunUntil afterwards, so every timer goes on
  // from where it stood: the pause is the host's, and the game never sees it.
  void SetPaused(bool on) { paused_ = on; }
  bool Paused() const { return paused_; }

 private:
  friend class Timer;
  Timer* Earliest() const;

  std::vector<Timer*> timers_;
  std::int64_t now_ = 0;
  std::uint64_t ticks_ = 0;
  bool paused_ = false;
};

}  // namespace plontrik
