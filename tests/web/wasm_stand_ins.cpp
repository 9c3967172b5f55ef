// What the rule tests' scenario runner links but the WebAssembly build of them has no use for:
// label text (a browser draws it on the page; node has no canvas) and PNG pictures (`shot`).
// Both say what they are when used, so a test that needs them fails with the reason.
#include <iostream>

#include "platform/png.h"
#include "platform/sdl/ttf_text.h"

namespace plontrik {

struct TtfText::Fonts {};

TtfText::TtfText() : fonts_(std::make_unique<Fonts>()) {
  ttf_ready_ = false;
  ok_ = false;
  std::cerr << "plontrik: labels without text: the rule tests in WebAssembly draw no text"
            << std::endl;
}

TtfText::~TtfText() = default;

TextBitmapRef TtfText::Render(const std::string&, float) { return empty_; }

bool WritePng(const std::filesystem::path&, const std::vector<Pixel>&, int, int,
              std::string* error) {
  if (error) *error = "the rule tests in WebAssembly write no pictures";
  return false;
}

}  // namespace plontrik
