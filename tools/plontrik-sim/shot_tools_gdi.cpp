// The shots of the Windows build: the label text drawn by GDI from the built-in font, as
// plontrik.exe draws its labels (SDL_ttf has no Windows form here), and PNG files.
#include "hosts/windows/gdi_text.h"
#include "platform/png.h"
#include "platform/window_layers.h"
#include "tools/plontrik-sim/sim.h"

namespace plontrik {

ShotTools LabelTextAndPng() {
  return {
      []() -> std::unique_ptr<TextRasterizer> { return std::make_unique<GdiText>("plontrik-sim"); },
      [](const std::filesystem::path& file, const std::vector<Pixel>& pixels, std::string* why) {
        return WritePng(file, pixels, kWindowWidth, kWindowHeight, why);
      }};
}

}  // namespace plontrik
