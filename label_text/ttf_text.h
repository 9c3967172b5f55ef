#pragma once
#include <memory>
#include <string>

#include "platform/text.h"

namespace plontrik {

// Label text through SDL_ttf with the font built into the program. Without a usable font the
// labels stay empty and one warning says so.
class TtfText : public CachingRasterizer {
 public:
  TtfText();
  ~TtfText() override;
  bool ok() const { return ok_; }

 private:
  bool Ready() const override { return ok_; }
  TextBitmapRef Draw(const std::string& utf8, int points) override;

  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
  bool ttf_ready_ = false;
  bool ok_ = false;
};

}  // namespace plontrik
