#pragma once
// What the rule tests' scenarios in WebAssembly draw and write `shot` with: no label text (a
// browser draws it on the page; node has no canvas) and no PNG pictures. Both say what they
// are when used, so a test that needs them fails with the reason.
#include <iostream>
#include <memory>
#include <string>

#include "tools/plontrik-sim/sim.h"

namespace plontrik::testing {

class NoLabelText : public TextRasterizer {
 public:
  NoLabelText() {
    std::cerr << "plontrik: labels without text: the rule tests in WebAssembly draw no text"
              << std::endl;
  }
  TextBitmapRef Render(const std::string&, float) override { return empty_; }

 private:
  TextBitmapRef empty_ = std::make_shared<const TextBitmap>();
};

inline ShotTools NoShots() {
  return {[]() -> std::unique_ptr<TextRasterizer> { return std::make_unique<NoLabelText>(); },
          [](const std::filesystem::path&, const std::vector<Pixel>&, std::string* why) {
            if (why) *why = "the rule tests in WebAssembly write no pictures";
            return false;
          }};
}

}  // namespace plontrik::testing
