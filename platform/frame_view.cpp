#include "platform/frame_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace plontrik {

int DefaultWindowScale(int usable_w, int usable_h) {
  int n = kMinScale;
  // Whole numbers only: 90 % of the area as 9/10, so no rounding decides a screen's scale.
  while (n < kMaxScale && std::int64_t{kWindowWidth} * (n + 1) * 10 <= std::int64_t{usable_w} * 9 &&
         std::int64_t{kWindowHeight} * (n + 1) * 10 <= std::int64_t{usable_h} * 9) {
    ++n;
  }
  return n;
}

int LargestFittingScale(int usable_w, int usable_h) {
  return std::clamp(std::min(usable_w / kWindowWidth, usable_h / kWindowHeight), 0, kMaxScale);
}

int ScaleThatFits(int asked, int usable_w, int usable_h) {
  return std::clamp(asked, kMinScale, std::max(LargestFittingScale(usable_w, usable_h), kMinScale));
}

ViewRect KeepOnScreen(ViewRect inside, WindowBorders borders, ViewRect usable) {
  // Per axis on the outer edges: first back from the far edge, then, for a window too large,
  // forward to the near one, which wins.
  const auto place = [](int at, int before, int size, int after, int lo, int length) {
    const int outer = at - before;
    const int outer_size = before + size + after;
    return std::max(std::min(outer, lo + length - outer_size), lo) + before;
  };
  inside.x = place(inside.x, borders.left, inside.w, borders.right, usable.x, usable.w);
  inside.y = place(inside.y, borders.top, inside.h, borders.bottom, usable.y, usable.h);
  return inside;
}

ViewRect PlaceFrame(int surface_w, int surface_h, int scale, bool fit) {
  if (surface_w <= 0 || surface_h <= 0) return {};
  int w = 0, h = 0;
  int n = std::min(surface_w / kWindowWidth, surface_h / kWindowHeight);
  if (scale > 0) n = std::min(n, scale);
  if (fit || n < 1) {
    // 4:3 as large as the surface allows: its height, unless the surface is narrower than 4:3.
    h = surface_h;
    w = static_cast<int>(std::int64_t{surface_h} * kWindowWidth / kWindowHeight);
    if (w > surface_w) {
      w = surface_w;
      h = static_cast<int>(std::int64_t{surface_w} * kWindowHeight / kWindowWidth);
    }
  } else {
    w = kWindowWidth * n;
    h = kWindowHeight * n;
  }
  return {(surface_w - w) / 2, (surface_h - h) / 2, w, h};
}

void FrameScaler::Place(ViewRect to) {
  to_ = to;
  whole_ = 0;
  cols_.clear();
  rows_.clear();
  if (to.w <= 0 || to.h <= 0) return;
  if (to.w % kWindowWidth == 0 && to.h % kWindowHeight == 0 &&
      to.w / kWindowWidth == to.h / kWindowHeight) {
    whole_ = to.w / kWindowWidth;
    return;
  }
  // In units where a frame pixel is `size` long and a target pixel `frame` long, target pixel
  // t covers [t * frame, (t + 1) * frame): the share of the frame pixel it starts in is what
  // of that span lies before the pixel's end. With the target at least as large as the frame
  // a target pixel spans at most two frame pixels, so two taps are exact.
  const auto taps = [](int size, int frame, std::vector<Tap>& out) {
    out.resize(static_cast<std::size_t>(size));
    for (int t = 0; t < size; ++t) {
      const std::int64_t begin = std::int64_t{t} * frame;
      const int first = static_cast<int>(begin / size);
      const std::int64_t first_end = std::int64_t{first + 1} * size;
      const std::int64_t covered = std::min(first_end, begin + frame) - begin;
      int weight = static_cast<int>((covered * 256 + frame / 2) / frame);
      Tap tap{first, weight};
      if (first + 1 >= frame) {
        tap.weight = 256;
      } else if (weight == 0) {
        tap = {first + 1, 256};
      }
      out[static_cast<std::size_t>(t)] = tap;
    }
  };
  taps(to.w, kWindowWidth, cols_);
  taps(to.h, kWindowHeight, rows_);
}

ViewRect FrameScaler::Cover(ViewRect r) const {
  if (to_.w <= 0 || to_.h <= 0 || r.w <= 0 || r.h <= 0) return {};
  if (whole_ > 0) {
    return {to_.x + r.x * whole_, to_.y + r.y * whole_, r.w * whole_, r.h * whole_};
  }
  // The target pixels whose span meets the frame's [r.x, r.x + r.w), and the same for rows.
  const auto span = [](int begin, int length, int size, int frame, int& from, int& count) {
    from = static_cast<int>(std::int64_t{begin} * size / frame);
    const int end = static_cast<int>((std::int64_t{begin + length} * size + frame - 1) / frame);
    count = std::min(end, size) - from;
  };
  ViewRect out;
  span(r.x, r.w, to_.w, kWindowWidth, out.x, out.w);
  span(r.y, r.h, to_.h, kWindowHeight, out.y, out.h);
  out.x += to_.x;
  out.y += to_.y;
  return out;
}

ViewRect FrameScaler::Draw(const Pixel* frame, ViewRect r, Pixel* target, int pitch) const {
  const ViewRect cover = Cover(r);
  if (cover.w <= 0 || cover.h <= 0) return cover;
  if (whole_ > 0) {
    const int n = whole_;
    for (int y = r.y; y < r.y + r.h; ++y) {
      const Pixel* from = frame + static_cast<std::size_t>(y) * kWindowWidth + r.x;
      Pixel* row = target + static_cast<std::size_t>(to_.y + y * n) * pitch + cover.x;
      if (n == 1) {
        // The window's own size: rows as they are (the first frame goes whole).
        std::memcpy(row, from, sizeof(Pixel) * cover.w);
        continue;
      }
      Pixel* out = row;
      for (int x = 0; x < r.w; ++x) {
        const Pixel p = from[x];
        for (int k = 0; k < n; ++k) *out++ = p;
      }
      // The other rows of the block are the same row.
      for (int k = 1; k < n; ++k) {
        std::memcpy(row + static_cast<std::size_t>(k) * pitch, row, sizeof(Pixel) * cover.w);
      }
    }
    return cover;
  }
  const auto blend = [](Pixel a, Pixel b, Pixel c, Pixel d, int wx, int wy) {
    // a b on the first frame row, c d on the next; weights out of 256 each way.
    const int vx = 256 - wx, vy = 256 - wy;
    Pixel out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const auto ch = [shift](Pixel p) { return static_cast<int>((p >> shift) & 0xFF); };
      const int top = ch(a) * wx + ch(b) * vx;
      const int bottom = ch(c) * wx + ch(d) * vx;
      out |= static_cast<Pixel>((top * wy + bottom * vy + 32768) >> 16) << shift;
    }
    return out;
  };
  for (int ty = cover.y - to_.y; ty < cover.y - to_.y + cover.h; ++ty) {
    const Tap row = rows_[static_cast<std::size_t>(ty)];
    const Pixel* upper = frame + static_cast<std::size_t>(row.first) * kWindowWidth;
    const Pixel* lower = row.weight == 256 ? upper : upper + kWindowWidth;
    Pixel* out = target + static_cast<std::size_t>(to_.y + ty) * pitch + to_.x;
    for (int tx = cover.x - to_.x; tx < cover.x - to_.x + cover.w; ++tx) {
      const Tap col = cols_[static_cast<std::size_t>(tx)];
      const int right = col.weight == 256 ? col.first : col.first + 1;
      if (col.weight == 256 && row.weight == 256) {
        out[tx] = upper[col.first];
      } else {
        out[tx] = blend(upper[col.first], upper[right], lower[col.first], lower[right], col.weight,
                        row.weight);
      }
    }
  }
  return cover;
}

}  // namespace plontrik
