#include "session/window_loop.h"

#include <algorithm>
#include <cstdint>

#include "session/viewer.h"

namespace plontrik {

namespace {

// A timer further behind than this ticks once instead of catching up.
constexpr std::int64_t kBacklogLimitMs = 250;
// The longest sleep in play, so that a controller, which sends no events, is read often enough.
constexpr std::int64_t kMaxSleepMs = 10;
// A changed frame waits at most this many refresh periods for a quiet moment between ticks.
constexpr std::int64_t kMaxHeldFrames = 4;
// A present costlier than this cannot be fitted between ticks anyway.
constexpr std::int64_t kMaxPresentCostNs = 2'000'000;
// While the window is quiet it is still asked for its events this often, for what the system
// does in its own time (keeping the screen saver off, a signal that came between two sleeps, a
// controller plugged in, a note in the caption whose time is over).
constexpr std::int64_t kQuietLookNs = 250'000'000;

}  // namespace

void WindowLoop::Run(WindowClient& client, TextRasterizer& text,
                     const std::function<void()>& load) {
  // The keys go to this client, and to none once Run is over.
  router_.SetClient(&client);
  struct Forget {
    InputRouter& router;
    ~Forget() {
      router.SetClient(nullptr);
      router.PauseKeysToClient(false);
      router.OnWatching(nullptr);
    }
  } forget{router_};
  text_ = &text;
  // A recording being watched pauses itself with P, and shows its bar.
  Viewer* viewer = dynamic_cast<Viewer*>(&client);
  router_.PauseKeysToClient(viewer != nullptr);
  if (viewer) {
    router_.OnWatching([this, viewer](MenuAsk ask) {
      if (ask == MenuAsk::kWatchFromStart) {
        viewer->Restart();
      } else {
        // The window was opened to watch: no more of it ends the program.
        host_.End();
      }
    });
  }
  const auto look = [this, viewer] {
    return FrameLook{router_.Look(), false, false, viewer ? viewer->Bar() : ViewerBar{}};
  };
  frames_.UseMenu(router_.menu());

  // The first frame costs far more than the others (the window is mapped), and so does loading
  // what play will need (the sound device, the cues, the item pictures); all of it happens
  // before the clock starts, so no tick waits on it, and the loading after the first frame, so
  // the window shows as soon as it can.
  frames_.Take(client, look());
  whole_ = !Present(true);
  if (Ended()) return;
  if (load) load();
  // The window's system answers the new window (its size, an expose) while the rest loads; a
  // frame that must go again whole goes now, not in the first seconds of the clock, where a
  // fullscreen one would hold up ticks.
  if (!port_.Pump(true, whole_)) return;
  if (whole_) {
    frames_.Take(client, look());
    whole_ = !Present(true);
  }
  std::int64_t last_present = port_.NowNs();
  // Virtual time has stood still while the window opened; the clock starts counting now.
  clock_.Start(last_present, scheduler().Now());
  const auto stop = [this] { return Ended(); };
  bool look_now = true;
  bool waited = false;
  std::int64_t last_look = 0;
  while (!Ended()) {
    if (look_now) {
      // After a wait for a key, the ticks that fell due meanwhile run first, each at its own
      // time, so the key comes after them as it would have without the wait.
      if (waited) scheduler().RunUntil(Ms(), stop);
      if (Ended()) return;
    }
    if (!port_.Pump(look_now, whole_)) return;
    if (look_now) last_look = port_.NowNs();
    bool presented = false;

    std::int64_t now = Ms();
    const auto behind = scheduler().Paused() ? std::nullopt : scheduler().NextDue();
    if (keep_every_tick_ && behind && now - *behind > kBacklogLimitMs) {
      // The clock goes on from the first tick held up, as after a pause.
      clock_.LeaveOut(now - *behind);
      now = *behind;
    }
    scheduler().DropBacklog(now, kBacklogLimitMs);
    scheduler().RunUntil(now, stop);
    if (Ended()) return;

    // A frame goes out when something changed, at most once per display refresh, and never
    // when a tick is due before it would be done: the clock drives the game, not the display.
    // Paused, nothing is due.
    const bool paused = scheduler().Paused();
    const auto due = paused ? std::nullopt : scheduler().NextDue();
    const std::int64_t due_ns = due ? clock_.NsAt(*due) : INT64_MAX;
    std::int64_t wake = std::min(clock_.NsAt(now + kMaxSleepMs), due_ns);
    // Paused, or on a panel waiting for its key, only a key or the window can change anything:
    // the loop sleeps until the window has events (or the next quiet look) instead of waking
    // for each tick; not while a controller, which sends none, is connected.
    const bool sleeps = !port_.ReadsControllers();
    if (paused && sleeps) wake = last_look + kQuietLookNs;
    waited = sleeps && client.WaitsForKey();
    if (waited) wake = last_look + kQuietLookNs;
    if (frames_.Take(client, look()) || whole_) {
      const std::int64_t t = port_.NowNs();
      const std::int64_t refresh_ns = port_.RefreshNs();
      const std::int64_t next_frame = last_present + refresh_ns;
      // A frame held back too long goes out anyway: a slow machine still sees the game.
      const bool overdue = t - last_present > kMaxHeldFrames * refresh_ns;
      if (t >= next_frame && (overdue || due_ns - t > present_cost_ns_)) {
        const bool partial = !whole_;
        const bool sent = Present(whole_);
        if (partial && sent) {
          // A running average of twice the cost, as margin; whole frames (the first, after
          // an expose) are rare and say nothing about the usual cost.
          const std::int64_t cost = std::min((port_.NowNs() - t) * 2, kMaxPresentCostNs);
          present_cost_ns_ += (cost - present_cost_ns_) / 8;
        }
        last_present = t;
        presented = true;
        // A frame that did not reach the window is sent again, whole.
        whole_ = !sent;
      } else if (t < next_frame) {
        wake = std::min(wake, next_frame);
      }
    }
    // Asking for events may cost several system calls (SDL reads the display connection
    // several times over): a quiet window is asked only when the wait found something, after a
    // frame (sending one reads the connection too) and now and then.
    const bool events = port_.WaitUntilNs(wake);
    look_now = events || presented || port_.NowNs() - last_look >= kQuietLookNs;
  }
}

bool WindowLoop::Present(bool whole) {
  const double began = RealMs();
  const std::vector<FrameRect>& rects = frames_.Compose(*text_, host_.language(), whole);
  if (rects.empty()) {
    frames_.Shown();
    return true;
  }
  if (!port_.Show(frames_.frame(), rects, frames_.whole())) {
    frames_.Lost();
    return false;
  }
  frames_.Shown();
  ++presents_;
  if (on_present_) on_present_(began, RealMs());
  return true;
}

void WindowLoop::PauseChanged(bool paused) {
  clock_.PauseChanged(paused, port_.NowNs());
  scheduler().SetPaused(paused);
}

void WindowLoop::Program(ProgramAction action) {
  if (action == ProgramAction::kQuit) {
    host_.End();
    return;
  }
  whole_ = true;
  const WindowView& view = port_.View();
  if (action == ProgramAction::kToggleFullscreen) {
    if (port_.SetFullscreen(!view.fullscreen) && on_view_change_) {
      on_view_change_(ViewChange::kFullscreen, port_.View());
    }
    return;
  }
  if (view.fullscreen) return;
  if (action == ProgramAction::kAutomaticSize) {
    SetAutomaticScale();
    return;
  }
  // Up to what the screen holds whole, or the scale the window already has.
  const ViewRect usable = port_.WorkArea().value_or(
      ViewRect{0, 0, kWindowWidth * kMaxScale, kWindowHeight * kMaxScale});
  const int scale = view.scale;
  const int most = std::max({scale, LargestFittingScale(usable.w, usable.h), kMinScale});
  const int step = action == ProgramAction::kLarger ? 1 : -1;
  const int next = std::clamp(scale + step, kMinScale, most);
  if (next != scale) {
    port_.SetWindowScale(next);
    if (on_view_change_) on_view_change_(ViewChange::kScale, port_.View());
  }
}

void WindowLoop::SetAutomaticScale() {
  if (port_.View().fullscreen) return;
  const std::optional<ViewRect> usable = port_.WorkArea();
  port_.SetWindowScale(
      DefaultWindowScale(usable ? usable->w : kWindowWidth, usable ? usable->h : kWindowHeight));
  if (on_view_change_) on_view_change_(ViewChange::kAutoScale, port_.View());
}

}  // namespace plontrik
