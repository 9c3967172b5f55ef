#pragma once
// What every window shows and how it finds what changed: the game's clock and its frame, the
// same in the SDL window, the Windows window and the page.
#include <cstdint>
#include <vector>

#include "platform/language.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "platform/window_client.h"
#include "platform/window_layers.h"
#include "session/menu.h"
#include "session/pause.h"

namespace plontrik {

// The scheduler's clock on a host's steady clock (in nanoseconds): it starts counting when play
// starts, and leaves out the time spent paused, so on the resume every timer goes on from where
// it stood.
class PlayClock {
 public:
  // The scheduler's clock reads `at_ms` at `now_ns`.
  void Start(std::int64_t now_ns, std::int64_t at_ms) { start_ns_ = now_ns - at_ms * kNsPerMs; }
  // Whole milliseconds on the scheduler's clock at `now_ns`.
  std::int64_t Ms(std::int64_t now_ns) const;
  double RealMs(std::int64_t now_ns) const {
    return static_cast<double>(now_ns - start_ns_) / static_cast<double>(kNsPerMs);
  }
  // Where millisecond `ms` of the scheduler's clock falls on the steady clock.
  std::int64_t NsAt(std::int64_t ms) const { return start_ns_ + ms * kNsPerMs; }
  // The pause began or ended at `now_ns`: its next deadlines fall as far after the resume as
  // they fell after the moment of pausing.
  void PauseChanged(bool paused, std::int64_t now_ns);
  // A stall of `ms` is left out of the clock, as a pause is.
  void LeaveOut(std::int64_t ms) { start_ns_ += ms * kNsPerMs; }

  static constexpr std::int64_t kNsPerMs = 1'000'000;

 private:
  std::int64_t start_ns_ = 0;
  std::int64_t paused_at_ns_ = 0;
};

// The look drawn over the yard.
struct FrameLook {
  PauseLook paused;
  // The game has ended where the program goes on (the page); `touch`: on a touch screen.
  bool ended = false;
  bool touch = false;
  // The bar over a recording being watched.
  ViewerBar viewer;
  bool operator==(const FrameLook&) const = default;
};

// The frame a window shows and the next one: composed from the game's layers with the look
// over them, and the rectangles where the next differs from the one shown. The storage is kept
// from frame to frame, so a frame allocates nothing.
class FrameShow {
 public:
  // Asks the game what the window shows now; true when that, or `look`, is not what the frame
  // shown was made of.
  bool Take(const WindowClient& client, const FrameLook& look);
  // Composes what Take took, and finds the rectangles that changed since the frame shown: the
  // whole frame when `whole` or when none was shown. Empty: nothing to send.
  const std::vector<FrameRect>& Compose(TextRasterizer& text, Language language, bool whole);
  // The frame Compose made, 640 x 480, and whether all of it is to be sent.
  const std::vector<Pixel>& frame() const { return frame_; }
  bool whole() const { return whole_; }
  // The frame reached the window: it is the one shown now, and the old one's storage becomes
  // the next's (every frame is composed whole, so nothing is copied).
  void Shown();
  // It did not: what the window shows is not known, so the next frame goes whole.
  void Lost() { shown_.clear(); }
  // The menu drawn when the look's pause is the menu's.
  void UseMenu(const Menu& menu) { menu_ = &menu; }

 private:
  WindowLayers layers_;
  WindowLayers shown_layers_;
  FrameLook look_;
  FrameLook shown_look_;
  std::vector<Pixel> frame_;
  std::vector<Pixel> shown_;
  std::vector<FrameRect> rects_;
  bool whole_ = true;
  const Menu* menu_ = nullptr;
};

}  // namespace plontrik
