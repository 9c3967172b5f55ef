#include "platform/surface.h"

#include <algorithm>

namespace plontrik {

namespace {
// A surface painted again and again without a clear would grow its list for ever.
constexpr std::size_t kMaxPending = 64;
}  // namespace

Surface::Surface(PictureRef background) : background_(std::move(background)) {}

void Surface::Cls() {
  pending_.clear();
  needs_clear_ = true;
  ++revision_;
}

void Surface::PaintPicture(const PictureRef& picture, float x, float y, RasterOp op) {
  if (!picture) return;
  pending_.push_back({picture, TwipsToPixels(x), TwipsToPixels(y), op});
  ++revision_;
  if (pending_.size() > kMaxPending) Flatten();
}

void Surface::CopyBackground(Pixel* out) const {
  // Cls brings back the background picture; a missing one leaves black.
  if (background_ && background_->width == kWindowWidth && background_->height == kWindowHeight) {
    std::copy(background_->pixels.begin(), background_->pixels.end(), out);
  } else {
    std::fill(out, out + static_cast<std::ptrdiff_t>(kWindowWidth) * kWindowHeight, 0);
    if (background_) Blit(out, kWindowWidth, kWindowHeight, *background_, 0, 0, SRCCOPY);
  }
}

void Surface::Flatten() const {
  // Made on first need: a surface that is only drawn and shown (the window composes the
  // background and the paints itself) never needs its own pixels, and a new game starts sooner.
  if (pixels_.empty()) pixels_.resize(static_cast<std::size_t>(kWindowWidth) * kWindowHeight);
  if (needs_clear_) {
    CopyBackground(pixels_.data());
    needs_clear_ = false;
  }
  for (const Paint& p : pending_) {
    Blit(pixels_.data(), kWindowWidth, kWindowHeight, *p.picture, p.x, p.y, p.op);
  }
  pending_.clear();
}

void Surface::RenderInto(Pixel* out) const {
  if (needs_clear_) {
    CopyBackground(out);
  } else {
    std::copy(pixels_.begin(), pixels_.end(), out);
  }
  for (const Paint& p : pending_)
    Blit(out, kWindowWidth, kWindowHeight, *p.picture, p.x, p.y, p.op);
}

const std::vector<Pixel>& Surface::Pixels() const {
  if (needs_clear_ || !pending_.empty()) Flatten();
  return pixels_;
}

}  // namespace plontrik
