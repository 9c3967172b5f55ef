#include "platform/design_pack.h"

#include <cstring>

namespace plontrik {

std::map<std::string, std::span<const std::uint8_t>, std::less<>> IndexDesignPack(
    std::span<const std::uint8_t> pack) {
  std::map<std::string, std::span<const std::uint8_t>, std::less<>> files;
  std::size_t at = 0;
  // Each picture: its name, spaces, a newline, its width and height as 32-bit words, its
  // pixels.
  while (at < pack.size()) {
    const auto* begin = pack.data() + at;
    const auto* nl = static_cast<const std::uint8_t*>(std::memchr(begin, '\n', pack.size() - at));
    if (!nl) break;
    // The name, then the spaces that align the pixels.
    const auto* end = nl;
    while (end > begin && end[-1] == ' ') --end;
    const std::string name(begin, end);
    at = static_cast<std::size_t>(nl - pack.data()) + 1;
    std::uint32_t size[2];
    if (pack.size() - at < sizeof size) break;
    std::memcpy(size, pack.data() + at, sizeof size);
    const std::size_t length = sizeof size + std::size_t{size[0]} * size[1] * 4;
    if (pack.size() - at < length) break;
    files.emplace(name, pack.subspan(at, length));
    at += length;
  }
  return files;
}

}  // namespace plontrik
