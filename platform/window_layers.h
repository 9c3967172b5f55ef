#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/surface.h"
#include "platform/text.h"

namespace plontrik {

// A picture shown above the drawing surface at pixel (x, y).
struct LayerImage {
  PictureRef picture;
  int x = 0, y = 0;
  bool operator==(const LayerImage&) const = default;
};

// A label: black text centred vertically in its rectangle, left-aligned or centred.
struct LayerText {
  std::string text;
  float point_size = 0;
  int x = 0, y = 0, w = 0, h = 0;
  bool centred = false;
  bool operator==(const LayerText&) const = default;
};

// A small framed child window: a sunken frame in the button-face colour, with its label.
struct LayerBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool has_label = false;
  LayerText label;  // relative to the inside of the frame
  bool operator==(const LayerBox&) const = default;
};

// Everything the window shows, bottom to top: the surface, the images, the texts, the boxes.
struct WindowLayers {
  const Surface* surface = nullptr;
  std::uint64_t surface_revision = 0;
  std::vector<LayerImage> images;
  std::vector<LayerText> texts;
  std::vector<LayerBox> boxes;
  bool operator==(const WindowLayers&) const = default;
};

constexpr Pixel kButtonFace = 0xD4D0C8;
constexpr Pixel kButtonText = 0x000000;

// Composes the window image, 640 x 480 pixels.
void ComposeWindow(const WindowLayers& layers, TextRasterizer& text, std::vector<Pixel>& out);

// A rectangle of the window's pixels.
struct FrameRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const FrameRect&) const = default;
};

// Where a composed frame differs from the one shown before it, for a host that sends only the
// changes: the rows are taken in bands of 16, and each band with a change gives the one
// rectangle spanning its changed pixels. In play that is the worker and the item, a few
// percent of the frame. Nothing when the two are equal.
void ChangedRects(const std::vector<Pixel>& frame, const std::vector<Pixel>& shown,
                  std::vector<FrameRect>& out);

}  // namespace plontrik
