#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/text.h"

namespace plontrik {

// A caption rendered when the program was built.
struct PrerenderedCaption {
  const char* text;
  float point_size;
  int width;
  int height;
  const unsigned char* coverage;  // width * height values
};

// Answers the captions it was built with until it is asked for any other, and from then on
// hands everything to the real rasterizer, opened on that first need (or by OpenReal). The
// window's first frame shows only captions known when the program was built, so the label
// font need not be opened before the window shows.
class PrerenderedText : public TextRasterizer {
 public:
  using Opener = std::function<std::unique_ptr<TextRasterizer>()>;
  PrerenderedText(std::span<const PrerenderedCaption> captions, Opener open_real);

  TextBitmapRef Render(const std::string& utf8, float point_size) override;
  // Opens the real rasterizer now, so no later caption waits for it.
  void OpenReal();
  bool RealOpen() const { return real_ != nullptr; }

 private:
  struct Known {
    std::string text;
    float point_size;
    TextBitmapRef bitmap;
  };
  std::vector<Known> known_;
  Opener open_real_;
  std::unique_ptr<TextRasterizer> real_;
};

}  // namespace plontrik
