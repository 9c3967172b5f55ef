/*
 * Holds back key events while paused, and afterwards a key pressed during the pause until it is
 * let go.
 */
#include "platform/pause.h"

namespace plontrik {

bool PauseKeys::Passes(std::int16_t code, bool down, bool paused) {
  if (paused) {
    if (down) {
      owned_.insert(code);
    } else {
      owned_.erase(code);
    }
    return false;
  }
  if (owned_.count(code) == 0) return true;
  if (!down) owned_.erase(code);
  return false;
}

void DrawPauseOverlay(std::vector<Pixel>& frame, TextRasterizer& text) {
  (void)frame;
  (void)text;
}

}  // namespace plontrik
