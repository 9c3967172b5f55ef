/*
 * Writes and reads the design pack. Each entry is a name line padded so the bytes after it start
 * on a 4-byte boundary, then the width and height words, then the pixels. Append can store a
 * picture as its XOR with a picture of the same size, naming that one after kAgainst. Index splits
 * a pack into entries that point into it without copying. Restore XORs an entry's bytes back with
 * the bytes of the entry it was stored against.
 */
#include "platform/web/design_format.h"

#include <cstring>

namespace plontrik::design_pack {

namespace {

// Between a picture's name and the name of the picture it is stored against.
constexpr char kAgainst = '^';
// These are the width and height words at the head of each entry; Append stores them plain and
// Restore compares them instead of XORing.
constexpr std::size_t kSizeBytes = 2 * sizeof(std::uint32_t);

}  // namespace

void Append(std::vector<std::uint8_t>& pack, std::string_view name, const Picture& picture,
            const Picture* against, std::string_view against_name) {
  // A reference of another size is dropped, so the picture goes in plain and its name carries no
  // mark.
  if (against && (against->width != picture.width || against->height != picture.height)) {
    against = nullptr;
  }
  std::string line(name);
  if (against) line += kAgainst + std::string(against_name);
  pack.insert(pack.end(), line.begin(), line.end());
  // Spaces after the name put the pixels on a 4-byte boundary, so the game uses them where they
  // lie instead of copying each picture.
  while ((pack.size() + 1) % 4 != 0) pack.push_back(' ');
  // The name "ab.raw" on an empty pack gets one space, so the newline is at byte 7 and the size
  // words begin at byte 8.
  pack.push_back('\n');
  const std::uint32_t size[2] = {static_cast<std::uint32_t>(picture.width),
                                 static_cast<std::uint32_t>(picture.height)};
  const auto* s = reinterpret_cast<const std::uint8_t*>(size);
  pack.insert(pack.end(), s, s + sizeof size);
  const std::size_t count = picture.pixels.size();
  if (!against) {
    const auto* px = reinterpret_cast<const std::uint8_t*>(picture.pixels.data());
    pack.insert(pack.end(), px, px + count * sizeof(Pixel));
    return;
  }
  // Only the pixels are XORed; the size words written above stay as they are.
  const std::size_t at = pack.size();
  pack.resize(at + count * sizeof(Pixel));
  for (std::size_t i = 0; i < count; ++i) {
    const Pixel x = picture.pixels[i] ^ against->pixels[i];
    std::memcpy(pack.data() + at + i * sizeof x, &x, sizeof x);
  }
}

std::vector<Entry> Index(std::span<std::uint8_t> pack) {
  std::vector<Entry> entries;
  std::size_t at = 0;
  while (at < pack.size()) {
    const std::uint8_t* begin = pack.data() + at;
    const auto* nl = static_cast<const std::uint8_t*>(std::memchr(begin, '\n', pack.size() - at));
    if (!nl) break;
    // The name, then the spaces that align the pixels.
    const auto* end = nl;
    while (end > begin && end[-1] == ' ') --end;
    std::string name(begin, end);
    std::string against;
    // The name splits at its first kAgainst, and whatever follows names the reference picture.
    if (const auto mark = name.find(kAgainst); mark != std::string::npos) {
      against = name.substr(mark + 1);
      name.resize(mark);
    }
    at = static_cast<std::size_t>(nl - pack.data()) + 1;
    std::uint32_t size[2];
    // A pack that ends in the middle of a header or of the pixels stops the index there, and the
    // entries already found are kept.
    if (pack.size() - at < sizeof size) break;
    std::memcpy(size, pack.data() + at, sizeof size);
    // The product is taken in size_t. A 2 by 3 picture takes 8 + 6 × sizeof(Pixel) bytes.
    const std::size_t length = sizeof size + std::size_t{size[0]} * size[1] * sizeof(Pixel);
    if (pack.size() - at < length) break;
    entries.push_back({std::move(name), std::move(against), pack.subspan(at, length)});
    at += length;
  }
  return entries;
}

bool Restore(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> against) {
  // The lengths must be equal and the width and height words identical. The XOR then starts after
  // those words, which were never XORed.
  if (bytes.size() != against.size() || bytes.size() < kSizeBytes ||
      std::memcmp(bytes.data(), against.data(), kSizeBytes) != 0) {
    return false;
  }
  for (std::size_t i = kSizeBytes; i < bytes.size(); ++i) bytes[i] ^= against[i];
  return true;
}

}  // namespace plontrik::design_pack
