/*
 * Keeps the clock and frame logic that every window shares. PlayClock turns a steady clock into
 * scheduler milliseconds and leaves out the time spent paused. FrameShow takes the game's layers
 * and the look, composes the frame with its overlay, finds what changed against the frame shown
 * and swaps buffers once the window confirms. The calls go Take, Compose, then Shown or Lost.
 */
#include "session/frame_show.h"

#include <utility>

namespace plontrik {

std::int64_t PlayClock::Ms(std::int64_t now_ns) const {
  // Before the start, -1 ns gives -1 ms, not 0.
  const std::int64_t t = now_ns - start_ns_;
  // Down, also before the start: a tick is never run early.
  return t >= 0 ? t / kNsPerMs : -((-t + kNsPerMs - 1) / kNsPerMs);
}

void PlayClock::PauseChanged(bool paused, std::int64_t now_ns) {
  if (paused) {
    paused_at_ns_ = now_ns;
  } else {
    // A pause from 5 s to 7 s moves the start 2 s later, so the clock reads as it did when the
    // pause began.
    start_ns_ += now_ns - paused_at_ns_;
  }
}

bool FrameShow::Take(const WindowClient& client, const FrameLook& look) {
  client.Layers(layers_);
  look_ = look;
  return !(layers_ == shown_layers_) || !(look_ == shown_look_);
}

const std::vector<FrameRect>& FrameShow::Compose(TextRasterizer& text, Language language,
                                                 bool whole) {
  ComposeWindow(layers_, text, frame_);
  DrawViewerBar(frame_, text, look_.viewer, language);
  if (look_.ended) {
    DrawEndedOverlay(frame_, text, language, look_.touch);
  } else if (look_.paused.cause == PauseCause::kMenu && menu_) {
    DrawMenuOverlay(frame_, text, menu_->Picture());
  } else if (look_.paused.cause != PauseCause::kNone) {
    DrawPauseOverlay(frame_, text, look_.paused.cause, language);
  }
  // Lost empties shown_, so the size check forces the next frame to go whole.
  whole_ = whole || shown_.size() != frame_.size();
  if (whole_) {
    rects_.assign(1, {0, 0, kWindowWidth, kWindowHeight});
  } else {
    ChangedRects(frame_, shown_, rects_);
  }
  return rects_;
}

void FrameShow::Shown() {
  shown_.swap(frame_);
  std::swap(shown_layers_, layers_);
  shown_look_ = look_;
  // The next frame's storage, made now rather than in the first tick that changes something.
  frame_.resize(shown_.size());
}

}  // namespace plontrik
