/*
 * Render rounds the size to whole points, returns the cached bitmap for that text and size when
 * there is one, and otherwise draws it and keeps it.
 */
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace plontrik {

TextBitmapRef CachingRasterizer::Render(const std::string& utf8, float point_size) {
  if (utf8.empty() || !Ready()) return empty_;
  // 20.6 points becomes 21, and any size under 0.5, negative ones included, becomes 1, as Draw
  // requires.
  const int points = std::max(1, static_cast<int>(std::lround(point_size)));
  auto key = std::make_pair(utf8, points);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (cache_.size() >= kMaxCached) cache_.clear();
  TextBitmapRef drawn = Draw(utf8, points);
  if (!drawn) drawn = empty_;
  return cache_.emplace(std::move(key), std::move(drawn)).first->second;
}

}  // namespace plontrik
