#pragma once
// The loop of a window program, the same for every window host: the ticks due, the backlog, the
// pause's clock, at most one frame per display refresh, and the view keys. A host supplies only
// what its system does (WindowPort).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/frame_view.h"
#include "platform/host.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "platform/window_client.h"
#include "session/frame_show.h"
#include "session/input_router.h"
#include "session/screen_options.h"

namespace plontrik {

// What a window host does for the loop: its clock, its waits and events, sending the frame, and
// the window's size on its screen.
class WindowPort {
 public:
  virtual ~WindowPort() = default;
  // The steady clock, in nanoseconds.
  virtual std::int64_t NowNs() const = 0;
  // Sleeps until `ns`, or less when the window has events; true when they are to be taken now.
  virtual bool WaitUntilNs(std::int64_t ns) = 0;
  // Takes the window's events when `look` (otherwise only what must be read at every pass, the
  // controllers); false once the window was closed. Sets `whole` when the window needs the
  // whole frame again (shown again, resized).
  virtual bool Pump(bool look, bool& whole) = 0;
  // Whether controllers that send no events are connected: the loop then never sleeps long.
  virtual bool ReadsControllers() const = 0;
  // The display's refresh period.
  virtual std::int64_t RefreshNs() const = 0;
  // Sends the rectangles `rects` of the 640 x 480 `frame` to the window, scaled (the whole frame
  // when `whole`); false when it did not reach the window.
  virtual bool Show(const std::vector<Pixel>& frame, const std::vector<FrameRect>& rects,
                    bool whole) = 0;
  // The part of the screen the window is on that windows may take (without a desktop's panels
  // or task bar); nothing when the system does not say.
  virtual std::optional<ViewRect> WorkArea() const = 0;
  // The view as the window has it, and its changes: fullscreen (false when the window would
  // not switch, said once), and the window's scale (kept on the screen; in fullscreen only the
  // size it gets back).
  virtual const WindowView& View() const = 0;
  virtual bool SetFullscreen(bool on) = 0;
  virtual void SetWindowScale(int scale) = 0;
};

// Runs a window: its frames, its clock, its pause and its view keys, for one host.
class WindowLoop {
 public:
  WindowLoop(Host& host, InputRouter& router, WindowPort& port)
      : host_(host), router_(router), port_(port) {}
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  // Shows the first frame, runs `load` (what play needs, before the clock starts, so no tick
  // waits on it), then delivers keys and ticks until the game ends or the window closes.
  void Run(WindowClient& client, TextRasterizer& text, const std::function<void()>& load);

  // The router's: the pause stands the clock still, and the program's view keys.
  void PauseChanged(bool paused);
  void Program(ProgramAction action);
  // Back to the size the screen suggests (Alt+0), told as ViewChange::kAutoScale; ignored in
  // fullscreen.
  void SetAutomaticScale();
  void OnViewChange(std::function<void(ViewChange, const WindowView&)> observer) {
    on_view_change_ = std::move(observer);
  }
  // The next frame goes whole (the view changed).
  void ShowWhole() { whole_ = true; }

  // After a stall the timers skip the ticks they missed (each ticks once at the time reached);
  // with this on, the stall is left out of the clock instead, as a pause is, so every tick the
  // game would have had comes, at its own time (recordings need them all).
  void KeepEveryTick(bool on) { keep_every_tick_ = on; }

  // Starts the clock at 0 now (before Run, for RealMs).
  void StartClock() { clock_.Start(port_.NowNs(), 0); }
  // Milliseconds on the scheduler's clock now.
  std::int64_t Ms() const { return clock_.Ms(port_.NowNs()); }
  double RealMs() const { return clock_.RealMs(port_.NowNs()); }
  std::uint64_t Presents() const { return presents_; }
  // Called after each frame has gone to the window, with when its sending began and ended on
  // the RealMs clock.
  void OnPresent(std::function<void(double began_ms, double ended_ms)> observer) {
    on_present_ = std::move(observer);
  }

 private:
  bool Ended() const { return host_.Ended(); }
  Scheduler& scheduler() { return host_.scheduler(); }
  bool Present(bool whole);

  Host& host_;
  InputRouter& router_;
  WindowPort& port_;
  TextRasterizer* text_ = nullptr;
  PlayClock clock_;
  FrameShow frames_;
  bool whole_ = false;
  bool keep_every_tick_ = false;
  // What a present has been costing, so that one is never started just before a tick.
  std::int64_t present_cost_ns_ = 0;
  std::uint64_t presents_ = 0;
  std::function<void(double, double)> on_present_;
  std::function<void(ViewChange, const WindowView&)> on_view_change_;
};

}  // namespace plontrik
