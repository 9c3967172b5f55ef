#include "platform/scheduler.h"

#include <algorithm>

namespace plontrik {

Timer::~Timer() {
  if (scheduler_) scheduler_->Detach(*this);
}

void Timer::Restart() {
  if (scheduler_) due_ = scheduler_->Now() + interval_;
}

void Timer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) Restart();
}

void Timer::SetInterval(int ms) {
  interval_ = ms;
  Restart();
}

Scheduler::~Scheduler() {
  for (Timer* t : timers_) t->scheduler_ = nullptr;
}

void Scheduler::Attach(Timer& timer, std::function<void()> handler) {
  if (timer.scheduler_) timer.scheduler_->Detach(timer);
  timer.scheduler_ = this;
  timer.handler_ = std::move(handler);
  timer.Restart();
  timers_.push_back(&timer);
}

void Scheduler::Detach(Timer& timer) {
  if (timer.scheduler_ != this) return;
  timers_.erase(std::remove(timers_.begin(), timers_.end(), &timer), timers_.end());
  timer.scheduler_ = nullptr;
  timer.handler_ = nullptr;
}

Timer* Scheduler::Earliest() const {
  Timer* best = nullptr;
  for (Timer* t : timers_) {
    // A timer with no positive interval never ticks.
    if (!t->enabled_ || t->interval_ <= 0) continue;
    if (!best || t->due_ < best->due_) best = t;
  }
  return best;
}

std::optional<std::int64_t> Scheduler::NextDue() const {
  if (const Timer* t = Earliest()) return t->due_;
  return std::nullopt;
}

void Scheduler::RunUntil(std::int64_t until, const std::function<bool()>& stop) {
  if (paused_) return;
  for (;;) {
    if (stop && stop()) return;
    Timer* t = Earliest();
    if (!t || t->due_ > until) break;
    now_ = std::max(now_, t->due_);
    // The next count starts before the handler runs, so a handler that switches its own
    // timer off and on again, or sets its Interval, starts the count from this tick.
    t->due_ += t->interval_;
    ++ticks_;
    t->handler_();
  }
  now_ = std::max(now_, until);
}

void Scheduler::DropBacklog(std::int64_t now, std::int64_t limit) {
  if (paused_) return;
  for (Timer* t : timers_) {
    if (t->enabled_ && t->due_ < now - limit) t->due_ = now;
  }
}

}  // namespace plontrik
