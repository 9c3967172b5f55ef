#pragma once
// The pack of design pictures the web page downloads: each picture its file name, spaces up to a
// 4-byte boundary, a newline, then its raw bytes (width and height as two little-endian 32-bit
// words, then 0x00RRGGBB pixels), as the native build embeds them. Plain C++, so the build's
// packing tool, the page's module and the native tests share it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace plontrik::design_pack {

// Appends `picture` as `name`. With `against` a picture of the same size, its pixels go in as
// their byte-wise XOR with those of `against` and the name says which picture that was: an
// English panel differs from its Danish drawing only where the words are, so what is left is
// mostly zeros and gzips to a third. A picture of another size goes in as it is.
void Append(std::vector<std::uint8_t>& pack, std::string_view name, const Picture& picture,
            const Picture* against = nullptr, std::string_view against_name = {});

struct Entry {
  std::string name;
  // The picture whose pixels the bytes are XORed with; empty when they are the pixels.
  std::string against;
  // The width, the height and the pixels.
  std::span<std::uint8_t> bytes;
};

// The pictures of a pack, where they lie in it; a damaged end is left out.
std::vector<Entry> Index(std::span<std::uint8_t> pack);

// Turns the bytes of an entry stored against `against` back into the picture's own. False, and
// nothing changed, when the two are not of one size.
bool Restore(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> against);

}  // namespace plontrik::design_pack
