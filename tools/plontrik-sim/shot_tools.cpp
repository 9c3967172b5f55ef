/*
 * Gives shots the label text drawn by TtfText, and writes the window's kWindowWidth by
 * kWindowHeight pixels as a PNG through WritePng.
 */
#include "label_text/ttf_text.h"
#include "platform/png.h"
#include "platform/window_layers.h"
#include "tools/plontrik-sim/sim.h"

namespace plontrik {

ShotTools LabelTextAndPng() {
  return {
      []() -> std::unique_ptr<TextRasterizer> { return std::make_unique<TtfText>(); },
      [](const std::filesystem::path& file, const std::vector<Pixel>& pixels, std::string* why) {
        return WritePng(file, pixels, kWindowWidth, kWindowHeight, why);
      }};
}

}  // namespace plontrik
