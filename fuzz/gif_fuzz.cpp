// Bytes in, a picture or a clean refusal out: never a crash, never a picture the window
// cannot hold, never a refusal without a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/gif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const plontrik::GifResult r = plontrik::DecodeGif(std::span(data, size), "fuzz");
  if (!r.picture) {
    if (r.error.empty()) std::abort();
    return 0;
  }
  const plontrik::Picture& p = *r.picture;
  if (p.width <= 0 || p.height <= 0 || p.width > plontrik::kWindowWidth ||
      p.height > plontrik::kWindowHeight ||
      p.pixels.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height)) {
    std::abort();
  }
  // Read every pixel, so a picture shorter than it claims shows up under AddressSanitizer.
  std::uint32_t sum = 0;
  for (const plontrik::Pixel px : p.pixels) sum += px;
  volatile std::uint32_t sink = sum;
  (void)sink;
  return 0;
}
