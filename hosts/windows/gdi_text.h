#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace plontrik {

// Label text through GDI with the font built into the program (AddFontMemResourceEx), in
// grey-scale antialiasing. Each caption's box is laid out as the other hosts' text library
// lays it out, from the font's own ascent and descent: GDI's line height comes from the
// font's Windows metrics, which are far taller, and would put every label lower than in the
// simulator's pictures. Without the font the labels stay empty and one warning, under the
// program's name, says so.
class GdiText : public CachingRasterizer {
 public:
  explicit GdiText(std::string_view program = "plontrik");
  ~GdiText() override;
  GdiText(const GdiText&) = delete;
  GdiText& operator=(const GdiText&) = delete;

  bool ok() const { return ok_; }

  struct Gdi;

 private:
  bool Ready() const override { return ok_; }
  TextBitmapRef Draw(const std::string& utf8, int points) override;

  std::unique_ptr<Gdi> gdi_;
  std::string program_;
  bool ok_ = false;
};

}  // namespace plontrik
