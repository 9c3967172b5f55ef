/*
 * Writes and reads the design pack. Append adds one picture's name line and bytes to a growing
 * buffer, Index walks a finished pack back into entries that point into it, and Restore rebuilds a
 * picture stored against another by copying its patches over that picture's bytes. Every 32-bit
 * word goes in through PutWords and comes out through Word, copied byte for byte as the machine
 * holds it. Index only measures the patches (through PatchesLength), while Restore checks them
 * again before it copies, so an entry from Index can be handed to Restore as it is, together with
 * its base's bytes.
 */
#include "hosts/web/design_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

namespace plontrik::design_pack {

namespace {

// Between a picture's name and the name of the picture it is stored against.
constexpr char kAgainst = '^';
// The width and height words that begin every picture's bytes.
constexpr std::size_t kSizeBytes = 2 * sizeof(std::uint32_t);
// A patch's left, top, width and height.
constexpr std::size_t kPatchHeadBytes = 4 * sizeof(std::uint32_t);

void PutWords(std::vector<std::uint8_t>& pack, std::initializer_list<std::uint32_t> words) {
  for (const std::uint32_t w : words) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(&w);
    pack.insert(pack.end(), b, b + sizeof w);
  }
}

// memcpy because `at` need not be aligned; the caller keeps `at` + 4 within `bytes`.
std::uint32_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t w;
  std::memcpy(&w, bytes.data() + at, sizeof w);
  return w;
}

// The patches' length from `at` on, where they start with their count; nothing when the bytes
// end first.
std::optional<std::uint64_t> PatchesLength(std::span<const std::uint8_t> bytes, std::size_t at) {
  // 64-bit sums, so a patch's width times height (65536 × 65536 pixels, say) cannot wrap before it
  // is compared with the size.
  const std::uint64_t size = bytes.size();
  std::uint64_t end = std::uint64_t{at} + sizeof(std::uint32_t);
  if (end > size) return std::nullopt;
  const std::uint32_t count = Word(bytes, at);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (end + kPatchHeadBytes > size) return std::nullopt;
    const std::uint64_t pixels = std::uint64_t{Word(bytes, static_cast<std::size_t>(end) + 8)} *
                                 Word(bytes, static_cast<std::size_t>(end) + 12);
    end += kPatchHeadBytes + pixels * sizeof(Pixel);
    if (end > size) return std::nullopt;
  }
  return end - at;
}

}  // namespace

void Append(std::vector<std::uint8_t>& pack, std::string_view name, const Picture& picture,
            const Picture* against, std::string_view against_name) {
  // A base of another size is ignored: the picture goes in whole, and its name has no mark.
  if (against && (against->width != picture.width || against->height != picture.height)) {
    against = nullptr;
  }
  std::string line(name);
  if (against) line += kAgainst + std::string(against_name);
  pack.insert(pack.end(), line.begin(), line.end());
  // Spaces after the name put the pixels on a 4-byte boundary, so the game uses them where they
  // lie instead of copying each picture.
  while ((pack.size() + 1) % 4 != 0) pack.push_back(' ');
  pack.push_back('\n');
  const auto w = static_cast<std::uint32_t>(picture.width);
  const auto h = static_cast<std::uint32_t>(picture.height);
  PutWords(pack, {w, h});
  if (!against) {
    const auto* px = reinterpret_cast<const std::uint8_t*>(picture.pixels.data());
    pack.insert(pack.end(), px, px + picture.pixels.size() * sizeof(Pixel));
    return;
  }
  // Left, top, right and bottom of each band of rows that differ.
  std::vector<std::array<std::uint32_t, 4>> bands;
  for (std::uint32_t y = 0; y < h; ++y) {
    // left = w with right = 0 means no difference yet; a row that stays so is skipped.
    std::uint32_t left = w, right = 0;
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::size_t i = std::size_t{y} * w + x;
      if (picture.pixels[i] == against->pixels[i]) continue;
      left = std::min(left, x);
      right = x + 1;
    }
    if (left >= right) continue;
    // A differing row directly below the last band widens it. For example, row 3 differing at x
    // 5..9 and row 4 at 2..6 give left 2, top 3, right 10, bottom 5. A row with no difference ends
    // the band.
    if (!bands.empty() && bands.back()[3] == y) {
      auto& band = bands.back();
      band = {std::min(band[0], left), band[1], std::max(band[2], right), y + 1};
    } else {
      bands.push_back({left, y, right, y + 1});
    }
  }
  PutWords(pack, {static_cast<std::uint32_t>(bands.size())});
  for (const auto& [left, top, right, bottom] : bands) {
    // Stored as width and height, not right and bottom.
    PutWords(pack, {left, top, right - left, bottom - top});
    for (std::uint32_t y = top; y < bottom; ++y) {
      const auto* px =
          reinterpret_cast<const std::uint8_t*>(picture.pixels.data() + std::size_t{y} * w + left);
      pack.insert(pack.end(), px, px + (right - left) * sizeof(Pixel));
    }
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
    // The first mark splits the line: before it the name, after it the base's name.
    if (const auto mark = name.find(kAgainst); mark != std::string::npos) {
      against = name.substr(mark + 1);
      name.resize(mark);
    }
    at = static_cast<std::size_t>(nl - pack.data()) + 1;
    // A truncated entry ends the index, and whatever follows it is dropped too.
    if (pack.size() - at < kSizeBytes) break;
    std::uint64_t length = kSizeBytes;
    if (against.empty()) {
      // A 64-bit product, so large stored sizes cannot wrap past the check below.
      length += std::uint64_t{Word(pack, at)} * Word(pack, at + 4) * sizeof(Pixel);
      if (pack.size() - at < length) break;
    } else {
      const auto patches = PatchesLength(pack, at + kSizeBytes);
      if (!patches) break;
      length += *patches;
    }
    const auto bytes = static_cast<std::size_t>(length);
    // The span starts at the size words, so an entry's bytes include its width and height.
    entries.push_back({std::move(name), std::move(against), pack.subspan(at, bytes)});
    at += bytes;
  }
  return entries;
}

std::optional<std::vector<std::uint8_t>> Restore(std::span<const std::uint8_t> patches,
                                                 std::span<const std::uint8_t> against) {
  // Both must start with the same width and height words.
  if (patches.size() < kSizeBytes || against.size() < kSizeBytes ||
      std::memcmp(patches.data(), against.data(), kSizeBytes) != 0) {
    return std::nullopt;
  }
  const std::uint64_t w = Word(patches, 0), h = Word(patches, 4);
  // The base must be exactly one whole picture, with no extra bytes.
  if (against.size() != kSizeBytes + w * h * sizeof(Pixel)) return std::nullopt;
  const auto length = PatchesLength(patches, kSizeBytes);
  // The patches must fill the entry exactly.
  if (!length || kSizeBytes + *length != patches.size()) return std::nullopt;
  std::vector<std::uint8_t> picture(against.begin(), against.end());
  std::size_t at = kSizeBytes + sizeof(std::uint32_t);
  for (std::uint32_t i = Word(patches, kSizeBytes); i > 0; --i) {
    const std::uint64_t left = Word(patches, at), top = Word(patches, at + 4);
    const std::uint64_t pw = Word(patches, at + 8), ph = Word(patches, at + 12);
    at += kPatchHeadBytes;
    // On a patch outside the picture, the partly patched copy is dropped.
    if (left + pw > w || top + ph > h) return std::nullopt;
    const auto row = static_cast<std::size_t>(pw * sizeof(Pixel));
    for (std::uint64_t y = top; y < top + ph; ++y) {
      // Example: with w = 100, row 3 and left 10, the copy lands at pixel 310 past the size words.
      std::memcpy(picture.data() + kSizeBytes + (y * w + left) * sizeof(Pixel), patches.data() + at,
                  row);
      at += row;
    }
  }
  return picture;
}

}  // namespace plontrik::design_pack
