#pragma once
#include <string>

#include "platform/picture.h"

namespace plontrik {

// A picture holder (or a hidden picture store). It takes the size of its picture and never
// stretches it.
struct PictureBox {
  PictureRef Picture;
  float Left = 0;
  float Top = 0;
  bool Visible = false;

  float Width() const { return Picture ? static_cast<float>(Picture->width * kTwipsPerPixel) : 0; }
  float Height() const {
    return Picture ? static_cast<float>(Picture->height * kTwipsPerPixel) : 0;
  }
};

// A label; places in twips, relative to the framed box that holds it, if any.
struct Label {
  std::string Caption;
  float FontSize = 0;
  bool Visible = true;
  float Left = 0, Top = 0, Width = 0, Height = 0;
};

// A small framed child window, always above the drawing surface and every other object.
struct FramedBox {
  float Left = 0, Top = 0, Width = 0, Height = 0;
};

}  // namespace plontrik
