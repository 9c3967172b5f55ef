#pragma once
#include <string>

#include "platform/text.h"

namespace plontrik {

// Label text drawn by the browser: League Spartan Bold, which the page loads with FontFace
// before the game starts (the browser's bold sans-serif when it cannot), on a canvas whose
// alpha becomes the coverage. Sizes are points on a 96-dpi screen, rounded to whole points, as
// in the window.
class CanvasText : public CachingRasterizer {
 private:
  TextBitmapRef Draw(const std::string& utf8, int points) override;
};

}  // namespace plontrik
