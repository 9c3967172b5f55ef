#pragma once
// Watching a recording: pause, jumps, speed and the bar, the same on every host. The recording
// plays in a world of its own on virtual time (its own game, scheduler and random values), so
// a jump back is the recording replayed from its start up to the moment asked for, and the
// frame shown there is the frame a straight replay shows at that moment, pixel for pixel. The
// player's keys steer the viewer and never reach that game.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/language.h"
#include "platform/scheduler.h"
#include "platform/window_client.h"
#include "session/json.h"
#include "session/pause.h"
#include "session/replay.h"

namespace plontrik {

// Home goes back to the start; the other keys of the viewer are the game's own codes.
constexpr std::int16_t kVkHome = 36;

// What a key asks of whoever holds the viewer.
enum class ViewerAsk : std::uint8_t {
  kNothing,  // not the viewer's key
  kTaken,    // the viewer acted on it
  kMenu,     // Esc: the menu, with its rows for watching
};

class Viewer : public WindowClient {
 public:
  static constexpr int kSlowest = -2;
  static constexpr int kFastest = 3;
  static constexpr std::int64_t kJumpMs = 5000;
  // The bar hides this long after the last key (on the viewer's own clock, which is the
  // window's, not the recording's).
  static constexpr std::int64_t kBarMs = 2000;

  struct Setup {
    std::filesystem::path app_path;
    Language language = Language::kDanish;
    // A cue the recording's game starts while it plays on (none while a jump runs through).
    std::function<void(std::string_view)> cue;
    // The first check of the recording that differs, as the replayer says it.
    std::function<void(const std::string&)> apart;
  };

  Viewer(Recording recording, Setup setup);
  ~Viewer() override;
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // Where the viewer stands on the recording's time, and the recording's length (its waits).
  std::int64_t At() const { return at_; }
  std::int64_t Length() const { return length_; }
  bool Paused() const { return paused_; }
  int Speed() const { return speed_; }
  bool AtEnd() const { return at_ >= length_; }

  // `ms` of the window's time went by: the recording goes on by as much at its speed, unless
  // paused; the bar's time runs out.
  void Pass(std::int64_t ms);
  // Jumps to `t` of the recording's time (clamped to the recording), running its game there.
  void JumpTo(std::int64_t t);
  void TogglePause();
  void SetPaused(bool on);
  void Faster();
  void Slower();
  // Back to the start, running (the menu's "watch from the start").
  void Restart();
  // A key the player pressed (or repeated), as a game key code.
  ViewerAsk Press(std::int16_t code);
  // The bar as it stands now.
  ViewerBar Bar() const;
  // When the bar needs its next look without a key: it hides then. Nothing when it is hidden.
  std::int64_t BarLeftMs() const { return bar_until_ - clock_; }

  // Plays on the window's scheduler: a timer of its own there moves the recording on (and
  // hides the bar) at the moments they are due, so the window sleeps between them.
  void Pace(Scheduler& window);

  // The recording's game as `dump` prints it at the viewer's moment.
  Json State() const;

  // The window shows the recording's game; the player's keys reach no game while it plays.
  void KeyDown(std::int16_t code) override;
  void KeyUp(std::int16_t) override {}
  void KeyRelease(std::int16_t) override {}
  void Layers(WindowLayers& into) const override;
  // Playing, or with the bar still to hide, a tick is on its way.
  bool WaitsForKey() const override { return !pace_.Enabled(); }
  bool PausesOnFocusLoss() const override { return false; }
  std::optional<std::int16_t> ButtonKey(PadButton button) const override;
  std::optional<std::int16_t> TouchKey(TouchControl) const override { return std::nullopt; }

 private:
  struct World;
  // Makes the world anew at the recording's start.
  void Rebuild();
  // Runs the world up to `t` (never back); cues are heard only when `heard`.
  void RunTo(std::int64_t t, bool heard);
  void Touched() { bar_until_ = clock_ + kBarMs; }
  // The window's time since the last look goes to Pass; then the next look is set.
  void CatchUp();
  void Arm();

  Recording recording_;
  Setup setup_;
  std::unique_ptr<World> world_;
  std::int64_t length_ = 0;
  std::int64_t at_ = 0;
  bool paused_ = false;
  int speed_ = 0;
  // Quarter milliseconds of the recording's time owed to it at speeds below 1x.
  std::int64_t owed_quarters_ = 0;
  // The viewer's own clock (the window's time) and when the bar hides on it.
  std::int64_t clock_ = 0;
  std::int64_t bar_until_ = kBarMs;
  bool heard_ = false;
  Scheduler* window_ = nullptr;
  std::int64_t window_at_ = 0;
  Timer pace_{1, false};
};

}  // namespace plontrik
