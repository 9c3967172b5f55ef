// The shots of a build without the label text (Windows, where SDL_ttf is not): the labels'
// boxes without their captions, and PNG files. The warning says so at the first shot.
#include <iostream>

#include "platform/png.h"
#include "platform/window_layers.h"
#include "tools/plontrik-sim/sim.h"

namespace plontrik {

namespace {

class NoLabelText : public TextRasterizer {
 public:
  NoLabelText() {
    std::cerr << "plontrik-sim: this build draws the labels of a shot without their text"
              << std::endl;
  }
  TextBitmapRef Render(const std::string&, float) override { return empty_; }

 private:
  TextBitmapRef empty_ = std::make_shared<const TextBitmap>();
};

}  // namespace

ShotTools LabelTextAndPng() {
  return {
      []() -> std::unique_ptr<TextRasterizer> { return std::make_unique<NoLabelText>(); },
      [](const std::filesystem::path& file, const std::vector<Pixel>& pixels, std::string* why) {
        return WritePng(file, pixels, kWindowWidth, kWindowHeight, why);
      }};
}

}  // namespace plontrik
