#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/text.h"

namespace plontrik {

// Label text through SDL_ttf with the font built into the program. Without a usable font the
// labels stay empty and one warning says so.
class TtfText : public TextRasterizer {
 public:
  TtfText();
  ~TtfText() override;
  TextBitmapRef Render(const std::string& utf8, float point_size) override;
  bool ok() const { return ok_; }

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
  bool ttf_ready_ = false;
  bool ok_ = false;
  std::map<std::pair<std::string, int>, TextBitmapRef> cache_;
  TextBitmapRef empty_ = std::make_shared<const TextBitmap>();
};

}  // namespace plontrik
