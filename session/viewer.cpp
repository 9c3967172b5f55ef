/*
 * Plays a recording for watching, with pause, jumps, speed and a bar. The recording runs inside a
 * World that holds its own host, game, window and replayer on virtual time. Pass turns the
 * window's milliseconds into recording time at the chosen speed and runs the world forward to
 * `at_`. A jump back destroys the world and replays from the start with sounds muted. Pace
 * attaches a timer to the window's scheduler; each firing, and each key, goes through CatchUp,
 * which hands over the time that passed, then Arm, which sets the timer for the next tick, the end
 * or the bar's hiding.
 */
#include "session/viewer.h"

#include <algorithm>
#include <utility>

#include "game/frm_game.h"
#include "game/game_window.h"
#include "platform/host.h"
#include "platform/key_codes.h"
#include "session/game_state.h"
#include "session/menu.h"
#include "session/pause.h"

namespace plontrik {

namespace {

// The recording's game's host: virtual time, the recording's random values, and its cues
// handed on to the window's sound while the viewer lets them be heard.
class WorldHost : public Host {
 public:
  WorldHost(const std::filesystem::path& app_path, Language language,
            std::function<void(std::string_view)> cue, const bool& heard)
      : Host(app_path, 1), cue_(std::move(cue)), heard_(heard) {
    SetLanguage(language);
  }
  void PlayCue(std::string_view game_path) override {
    // Every cue is kept for State whether heard or not. `heard_` refers to the Viewer's flag,
    // which RunTo sets only for the length of a run.
    sounds_.emplace_back(game_path);
    if (heard_ && cue_) cue_(game_path);
  }
  // Seeded from the virtual clock rather than a real one, so a rebuilt world replaying to the same
  // moment passes the same time.
  void Randomize() override { random().Randomize(scheduler().Now()); }
  const std::vector<std::string>& sounds() const { return sounds_; }

 private:
  std::function<void(std::string_view)> cue_;
  const bool& heard_;
  std::vector<std::string> sounds_;
};

// Only wait lines take time: waits of 100 and 250 ms make a recording 350 ms long.
std::int64_t LengthOf(const Recording& recording) {
  std::int64_t length = 0;
  for (const auto& [number, line] : recording) {
    if (line.kind == ScriptLine::Kind::kWait) length += line.ms;
  }
  return length;
}

}  // namespace

struct Viewer::World {
  // Members are built in declaration order, each from the ones before it. The game needs the host,
  // the window needs the game, and the replayer needs the host's scheduler and random values and
  // the window.
  World(const Recording& recording, const Setup& setup, const bool& heard)
      : host(setup.app_path, setup.language, setup.cue, heard),
        game(host),
        window(game),
        replayer(
            recording, host.scheduler(), host.random(), window, [this] { return State(); },
            setup.apart, nullptr) {
    game.Form_Load();
    // After the game's timers, so the recording's keys come after the ticks of their
    // millisecond, as in plontrik-sim.
    replayer.Start();
  }
  Json State() const {
    return GameState(game, host.scheduler().Now(), host.Ended(), host.sounds());
  }

  WorldHost host;
  frmGame game;
  GameWindow window;
  Replayer replayer;
};

Viewer::Viewer(Recording recording, Setup setup)
    : recording_(std::move(recording)), setup_(std::move(setup)), length_(LengthOf(recording_)) {
  Rebuild();
}

Viewer::~Viewer() = default;

void Viewer::Rebuild() {
  // The old world goes before the new one is made, so two never exist at once.
  world_.reset();
  world_ = std::make_unique<World>(recording_, setup_, heard_);
}

void Viewer::RunTo(std::int64_t t, bool heard) {
  heard_ = heard;
  World& w = *world_;
  Scheduler& scheduler = w.host.scheduler();
  // Never runs backward, and stops as soon as the recording's host has ended.
  if (t > scheduler.Now() && !w.host.Ended()) {
    scheduler.RunUntil(t, [&w] { return w.host.Ended(); });
  }
  // Cues are heard only inside this run; a jump's run passes false.
  heard_ = false;
}

void Viewer::Pass(std::int64_t ms) {
  if (ms <= 0) return;
  clock_ += ms;
  if (paused_ || AtEnd()) return;
  // Kept in quarters of a millisecond, so a quarter speed loses no time to rounding.
  owed_quarters_ += ms << (speed_ - kSlowest);
  const std::int64_t step = owed_quarters_ / 4;
  owed_quarters_ %= 4;
  // Clamped so that at_ never passes the end, which AtEnd tests.
  at_ = std::min(at_ + step, length_);
  RunTo(at_, true);
  // The end stands still where it is, to be looked at or jumped back from.
  if (AtEnd()) paused_ = true;
}

void Viewer::JumpTo(std::int64_t t) {
  t = std::clamp<std::int64_t>(t, 0, length_);
  owed_quarters_ = 0;
  // RunTo cannot go back, so an earlier moment needs a fresh world replayed from zero.
  if (t < at_) Rebuild();
  at_ = t;
  RunTo(at_, false);
}

void Viewer::SetPaused(bool on) {
  owed_quarters_ = 0;
  // Going on from the end starts the recording again.
  if (!on && AtEnd()) JumpTo(0);
  paused_ = on;
}

void Viewer::TogglePause() { SetPaused(!paused_); }
void Viewer::Faster() { speed_ = std::min(speed_ + 1, kFastest); }
void Viewer::Slower() { speed_ = std::max(speed_ - 1, kSlowest); }

// Time that has already passed is handed over before the reset, and Arm then sets the timer for
// playing from zero.
void Viewer::Restart() {
  CatchUp();
  JumpTo(0);
  paused_ = false;
  Touched();
  Arm();
}

// Each key the viewer acts on shows the bar again for kBarMs; a key it does not know leaves the
// bar alone.
ViewerAsk Viewer::Press(std::int16_t code) {
  switch (code) {
    case vk::Space:
    case kVkP:
    case kVkPause:
      TogglePause();
      break;
    case vk::Right:
      JumpTo(at_ + kJumpMs);
      break;
    case vk::Left:
      JumpTo(at_ - kJumpMs);
      break;
    case vk::Up:
      Faster();
      break;
    case vk::Down:
      Slower();
      break;
    case kVkHome:
      JumpTo(0);
      break;
    case kVkEscape:
      Touched();
      return ViewerAsk::kMenu;
    default:
      return ViewerAsk::kNothing;
  }
  Touched();
  return ViewerAsk::kTaken;
}

ViewerBar Viewer::Bar() const { return {clock_ < bar_until_, at_, length_, speed_, paused_}; }

Json Viewer::State() const { return world_->State(); }

// Time passed up to the key is run first so the key acts at the right moment, and Arm resets the
// timer for the new state.
void Viewer::KeyDown(std::int16_t code) {
  CatchUp();
  Press(code);
  Arm();
}

void Viewer::Pace(Scheduler& window) {
  window_ = &window;
  window_at_ = window.Now();
  // The timer's callback does the same two steps a key does, without the key.
  window.Attach(pace_, [this] {
    CatchUp();
    Arm();
  });
  Arm();
}

void Viewer::CatchUp() {
  // Before Pace there is no window clock, so nothing is run or timed.
  if (!window_) return;
  Pass(window_->Now() - window_at_);
  window_at_ = window_->Now();
}

void Viewer::Arm() {
  if (!window_) return;
  std::optional<std::int64_t> wait;
  if (!paused_ && !AtEnd()) {
    // The recording's next tick (or its end), in the window's milliseconds at this speed.
    std::int64_t due = length_;
    if (!world_->host.Ended()) {
      if (const auto next = world_->host.scheduler().NextDue()) due = std::min(due, *next);
    }
    // The recording milliseconds left, in quarters, minus those already owed, and at least one. At
    // speed 0, 10 ms due with 2 quarters owed gives 38 quarters, rounded up at 4 per window ms to
    // a 10 ms wait. At speed 3, 10 ms due with nothing owed is 40 quarters, a 2 ms wait. Rounding
    // up keeps the timer from firing before the tick is due.
    const std::int64_t quarters = std::max<std::int64_t>((due - at_) * 4 - owed_quarters_, 1);
    const std::int64_t per_ms = std::int64_t{1} << (speed_ - kSlowest);
    wait = (quarters + per_ms - 1) / per_ms;
  }
  // While the bar shows, its hiding time caps the wait; paused or at the end, that is the only
  // wait.
  if (clock_ < bar_until_) wait = std::min(wait.value_or(bar_until_ - clock_), bar_until_ - clock_);
  if (!wait) {
    // With no wait the timer stops, and WaitsForKey then lets the window sleep until a key.
    pace_.SetEnabled(false);
    return;
  }
  pace_.SetInterval(static_cast<int>(std::max<std::int64_t>(*wait, 1)));
  pace_.SetEnabled(true);
}

void Viewer::Layers(WindowLayers& into) const { world_->window.Layers(into); }

// Pad buttons map to the keys Press acts on; Start gives none.
std::optional<std::int16_t> Viewer::ButtonKey(PadButton button) const {
  switch (button) {
    case PadButton::kSouth:
      return vk::Space;
    case PadButton::kEast:
      return kVkHome;
    case PadButton::kLeft:
      return vk::Left;
    case PadButton::kRight:
      return vk::Right;
    case PadButton::kUp:
      return vk::Up;
    case PadButton::kDown:
      return vk::Down;
    case PadButton::kStart:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace plontrik
