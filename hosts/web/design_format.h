#pragma once
// The pack of design pictures the web page downloads: each picture its file name, spaces up to a
// 4-byte boundary, a newline, then its raw bytes (width and height as two little-endian 32-bit
// words, then 0x00RRGGBB pixels), as the native build embeds them. Plain C++, so the build's
// packing tool, the page's module and the native tests share it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace plontrik::design_pack {

// Appends `picture` as `name`. With `against` a picture of the same size, only the pixels that
// differ from it go in, and the name says which picture that was: an English panel differs from
// its Danish drawing only where the words are, a touch screen's drawing only in its keys and
// prompt. They go in as patches, one for each band of rows with a difference, as wide as the
// differences in it: the width and the height, the number of patches, then each patch's left,
// top, width and height (32-bit words) and its pixels. Patches of the picture's own pixels
// gzip to half of what the pixels XORed with the other picture's did, which are noise where the
// two differ. A picture of another size goes in as it is.
void Append(std::vector<std::uint8_t>& pack, std::string_view name, const Picture& picture,
            const Picture* against = nullptr, std::string_view against_name = {});

struct Entry {
  std::string name;
  // The picture the patches go over; empty when the bytes are the picture's own.
  std::string against;
  // The width, the height and the pixels; or, stored against another picture, the patches.
  std::span<std::uint8_t> bytes;
};

// The pictures of a pack, where they lie in it; a damaged end is left out.
std::vector<Entry> Index(std::span<std::uint8_t> pack);

// The picture of an entry stored against `against` (its width, height and pixels): that
// picture with the entry's patches over it. Nothing when the two are not of one size or a
// patch does not lie inside the picture.
std::optional<std::vector<std::uint8_t>> Restore(std::span<const std::uint8_t> patches,
                                                 std::span<const std::uint8_t> against);

}  // namespace plontrik::design_pack
