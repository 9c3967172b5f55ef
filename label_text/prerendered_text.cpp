/*
 * Answers captions rendered at build time from copies made at construction. Once any other caption
 * is asked for, or OpenReal is called, it switches for good to the rasterizer the opener makes.
 */
#include "label_text/prerendered_text.h"

#include <cstddef>
#include <utility>

namespace plontrik {

PrerenderedText::PrerenderedText(std::span<const PrerenderedCaption> captions, Opener open_real)
    : open_real_(std::move(open_real)) {
  for (const PrerenderedCaption& c : captions) {
    auto b = std::make_shared<TextBitmap>();
    b->width = c.width;
    b->height = c.height;
    // Copies width * height bytes, so each caption's coverage must hold that many.
    const std::size_t n = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
    b->coverage.assign(c.coverage, c.coverage + n);
    known_.push_back({c.text, c.point_size, std::move(b)});
  }
}

TextBitmapRef PrerenderedText::Render(const std::string& utf8, float point_size) {
  if (!real_) {
    for (const Known& k : known_) {
      // A match needs the same text and an exactly equal point size. After real_ opens, the
      // built-in captions are never looked at again.
      if (k.text == utf8 && k.point_size == point_size) return k.bitmap;
    }
    OpenReal();
  }
  return real_->Render(utf8, point_size);
}

void PrerenderedText::OpenReal() {
  if (!real_) real_ = open_real_();
}

}  // namespace plontrik
