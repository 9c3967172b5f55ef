/*
 * Reads a built-in ".raw" picture: a width word and a height word, each 32-bit, then width *
 * height pixels. It uses the bytes in place when they are aligned for Pixel, and a copy otherwise.
 */
#include "platform/built_in.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/embedded.h"

namespace plontrik {

PictureRef BuiltInPicture(std::string_view file, std::string name) {
  const auto bytes = EmbeddedFile(std::string(file) + ".raw");
  std::uint32_t size[2];
  if (bytes.size() < sizeof size) return nullptr;
  std::memcpy(size, bytes.data(), sizeof size);
  const std::size_t n = std::size_t{size[0]} * size[1];
  // For example, a 2x3 picture must be exactly 8 + 6 * sizeof(Pixel) bytes. A zero area or any
  // other length gives nothing.
  if (n == 0 || bytes.size() != sizeof size + n * sizeof(Pixel)) return nullptr;
  const std::uint8_t* at = bytes.data() + sizeof size;
  const int w = static_cast<int>(size[0]), h = static_cast<int>(size[1]);
  if (reinterpret_cast<std::uintptr_t>(at) % alignof(Pixel) == 0) {
    // The picture refers to the embedded bytes themselves, with no copy.
    return MakeLastingPicture(w, h, {reinterpret_cast<const Pixel*>(at), n}, std::move(name));
  }
  // A build that embeds its files without aligning them gets a copy.
  std::vector<Pixel> px(n);
  std::memcpy(px.data(), at, n * sizeof(Pixel));
  return MakePicture(w, h, std::move(px), std::move(name));
}

}  // namespace plontrik
