#pragma once
// How the 640 x 480 frame reaches a window or a screen of any size: which whole-number scale a
// window gets, where the frame sits in fullscreen, and the scaling of the parts that changed.
// Pure arithmetic on pixel arrays; no SDL, so the choices can be tested as tables.
#include <vector>

#include "platform/picture.h"
#include "platform/window_layers.h"

namespace plontrik {

constexpr int kMinScale = 1;
constexpr int kMaxScale = 8;

using ViewRect = FrameRect;

// The window scale a player gets without choosing one: the largest N (at most kMaxScale) whose
// N x 640 by N x 480 window fits within 90 % of the display's usable area, at least 1.
int DefaultWindowScale(int usable_w, int usable_h);
// The largest N whose window fits the usable area whole (0 when not even 1 does): Alt+Plus
// goes no further, since a window larger than the screen hides part of the yard.
int LargestFittingScale(int usable_w, int usable_h);
// The scale a window asked for by the command line or the settings file gets: that one, down
// to the largest whose window fits the usable area whole (at least kMinScale), so no part of
// the yard, the clock or the title bar starts out of reach.
int ScaleThatFits(int asked, int usable_w, int usable_h);

// The window manager's frame around a window's inside: the title bar is in `top`.
struct WindowBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
};
// Where a window whose inside is `inside` goes so that all of it, frame included, lies in
// `usable`; moved as little as it can be. A window larger than the area keeps its top left
// corner in it, so the title bar stays within reach to move it by.
ViewRect KeepOnScreen(ViewRect inside, WindowBorders borders, ViewRect usable);

// Where the frame goes on a surface of `surface_w` x `surface_h`, centred. `scale` N > 0 asks
// for N x N blocks (a window), falling back to the largest whole scale the surface holds when
// it is smaller; 0 takes the largest whole scale that fits (fullscreen). `fit` fills the
// surface's height (or width, on a screen narrower than 4:3) instead, keeping 4:3.
ViewRect PlaceFrame(int surface_w, int surface_h, int scale, bool fit);

// Draws rectangles of the frame, scaled, into a 32-bit target. A placement that is a
// whole-number multiple of 640 x 480 repeats each frame pixel as an N x N block; any other
// size gives each target pixel the colours of the frame pixels it covers, in proportion to
// the area covered (what scaling up by a large whole number and then down by averaging would
// give), so no row or column of frame pixels is drawn thicker than its neighbours: a frame
// pixel's edge that falls inside a target pixel blends there, everything else is sharp.
class FrameScaler {
 public:
  void Place(ViewRect to);
  const ViewRect& placement() const { return to_; }
  // The whole-number scale of the placement, or 0 for a smooth one.
  int whole_scale() const { return whole_; }
  // The target rectangle that a change in frame rectangle `r` touches.
  ViewRect Cover(ViewRect r) const;
  // Redraws Cover(r) in the target (`pitch` pixels per row), from the whole frame (640 x 480);
  // returns Cover(r).
  ViewRect Draw(const Pixel* frame, ViewRect r, Pixel* target, int pitch) const;

 private:
  // For one target column or row: the frame pixel it starts in and that pixel's share, out of
  // 256; the rest of it is the next frame pixel's.
  struct Tap {
    int first = 0;
    int weight = 256;
  };
  ViewRect to_;
  int whole_ = 0;
  std::vector<Tap> cols_, rows_;
};

}  // namespace plontrik
