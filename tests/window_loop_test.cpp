// The window loop on virtual time: a port whose clock moves only when the loop waits, with keys
// that come at set moments, so the loop's pacing can be checked to the nanosecond, which the
// real windows' tests cannot do.
#include "session/window_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/host.h"
#include "platform/scheduler.h"
#include "session/input_router.h"

namespace plontrik {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kRefreshNs = 16'666'667;

class NoText : public TextRasterizer {
 public:
  TextBitmapRef Render(const std::string&, float) override {
    return std::make_shared<TextBitmap>();
  }
};

// A window on virtual time: waiting moves the clock to the deadline, or to the next key when
// that comes first; the keys go to the router at the pass that takes the window's events.
class VirtualWindow : public Host, public InputHost, public WindowPort {
 public:
  struct KeyAt {
    std::int64_t ns;
    std::int16_t code;
    bool down;
  };

  VirtualWindow() : Host("", 1) {}

  std::int64_t NowNs() const override { return now_ns_; }
  bool WaitUntilNs(std::int64_t ns) override {
    if (!keys_.empty() && keys_.front().ns <= ns) {
      now_ns_ = std::max(now_ns_, keys_.front().ns);
      return true;
    }
    now_ns_ = std::max(now_ns_, ns);
    return false;
  }
  bool Pump(bool look, bool&) override {
    while (look && !keys_.empty() && keys_.front().ns <= now_ns_) {
      const KeyAt k = keys_.front();
      keys_.pop_front();
      router.Key(static_cast<std::uint32_t>(k.code), k.code,
                 k.down ? KeyChange::kDown : KeyChange::kUp, false);
    }
    return true;
  }
  bool ReadsControllers() const override { return false; }
  std::int64_t RefreshNs() const override { return kRefreshNs; }
  bool Show(const std::vector<Pixel>&, const std::vector<FrameRect>&, bool) override {
    shown_ns.push_back(now_ns_);
    return true;
  }
  std::optional<ViewRect> WorkArea() const override { return std::nullopt; }
  const WindowView& View() const override { return view_; }
  bool SetFullscreen(bool) override { return false; }
  void SetWindowScale(int) override {}

  void PlayCue(std::string_view) override {}
  void Randomize() override {}
  void PauseChanged(bool paused) override { loop.PauseChanged(paused); }
  void Program(ProgramAction action) override { loop.Program(action); }

  void Press(std::int64_t ms, std::int16_t code) {
    keys_.push_back({ms * kMs, code, true});
    keys_.push_back({ms * kMs, code, false});
  }

  InputRouter router{*this};
  WindowLoop loop{*this, router, *this};
  std::vector<std::int64_t> shown_ns;

 private:
  std::int64_t now_ns_ = 0;
  std::deque<KeyAt> keys_;
  WindowView view_{1, false, false};
};

// A game whose picture changes at every tick of its 5 ms timer, and which may wait for a key.
class Ticking : public WindowClient {
 public:
  explicit Ticking(Host& host) : host_(host) {
    host.scheduler().Attach(timer_, [this] { ++ticks; });
  }
  void KeyDown(std::int16_t code) override {
    keys.push_back({code, host_.scheduler().Now(), ticks});
    if (code == 'Q') host_.End();
  }
  void KeyUp(std::int16_t) override {}
  void KeyRelease(std::int16_t) override {}
  void Layers(WindowLayers& into) const override {
    into = WindowLayers{};
    LayerBox box;
    box.x = ticks % 600;
    box.w = box.h = 40;
    into.boxes.push_back(box);
  }
  bool WaitsForKey() const override { return waits_for_key; }

  struct Key {
    std::int16_t code;
    std::int64_t at_ms;
    int ticks;
  };
  int ticks = 0;
  bool waits_for_key = false;
  std::vector<Key> keys;

 private:
  Host& host_;
  Timer timer_{5, true};
};

TEST(WindowLoop, FramesFollowTheRefreshWhileTicksComeEvery5Ms) {
  VirtualWindow window;
  Ticking game(window);
  window.Press(2000, 'Q');
  NoText text;
  window.loop.Run(game, text, {});

  // Every tick of the two seconds came, but a frame at most once per refresh period: the
  // picture changed 400 times, the window was sent some 120 frames.
  EXPECT_GE(game.ticks, 399);
  ASSERT_GE(window.shown_ns.size(), 2u);
  for (std::size_t i = 1; i < window.shown_ns.size(); ++i) {
    EXPECT_GE(window.shown_ns[i] - window.shown_ns[i - 1], kRefreshNs) << "frame " << i;
    // And none held back longer than the loop allows, so the player still sees the game.
    EXPECT_LE(window.shown_ns[i] - window.shown_ns[i - 1], 5 * kRefreshNs) << "frame " << i;
  }
  EXPECT_GE(window.shown_ns.size(), 2000 * kMs / (5 * kRefreshNs));
}

TEST(WindowLoop, AKeyAfterAWaitComesAfterTheTicksThatFellDueMeanwhile) {
  VirtualWindow window;
  Ticking game(window);
  game.waits_for_key = true;
  // Slept through on the panel until the key (the loop looks four times a second): when it
  // comes at 1100 ms, the ticks up to then run first, each at its own time, as they would have
  // without the wait.
  window.Press(1100, 'J');
  window.Press(1500, 'Q');
  NoText text;
  window.loop.Run(game, text, {});

  ASSERT_EQ(game.keys.size(), 2u);
  EXPECT_EQ(game.keys[0].code, 'J');
  EXPECT_EQ(game.keys[0].at_ms, 1100);
  EXPECT_EQ(game.keys[0].ticks, 220);
}

}  // namespace
}  // namespace plontrik
