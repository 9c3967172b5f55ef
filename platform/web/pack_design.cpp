// Build step of the web page: the design pictures, two ways.
//
// PACK is each picture in the raw form the native build embeds (width and height as two
// little-endian 32-bit words, then 0x00RRGGBB pixels), named by a line of its own (the name,
// then spaces up to a 4-byte boundary): what the game reads as /design.pack, and what the rule
// tests under node embed. Runs natively, so the pixels come from the window's PNG decoder.
//
// SITE is what the page downloads (design.bin): an index of lines "NAME SIZE", an empty line,
// then the PNG files themselves, in the index's order. The browser decodes PNGs natively, off
// the page's main thread (a gzipped pack of raw pixels held the main thread some 0.2 s to
// unpack), and the page lays them out as PACK. A PNG the browser might colour-correct (a gamma,
// a colour profile, transparency) could come out differently from the window's decoder, so
// only plain 8-bit RGB or palette pictures are let through; the web tests compare the result
// byte for byte.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/png.h"

namespace {

int Fail(const std::string& file, const std::string& why) {
  std::fprintf(stderr, "plontrik_pack_design: %s: %s\n", file.c_str(), why.c_str());
  return 1;
}

std::uint32_t Big32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

// Empty when the browser decodes the PNG to exactly its stored colours, else why not.
std::string BrowserExact(const std::vector<std::uint8_t>& b) {
  // Chunks that say nothing about the colours.
  static const std::set<std::string, std::less<>> kPlain = {"IHDR", "PLTE", "IDAT", "IEND", "tEXt",
                                                            "zTXt", "iTXt", "tIME", "pHYs"};
  if (b.size() < 33) return "cut short";
  const std::uint8_t depth = b[24], colour = b[25];
  if (depth != 8 || (colour != 2 && colour != 3)) {
    return "not 8-bit RGB or palette (bit depth " + std::to_string(depth) + ", colour type " +
           std::to_string(colour) + ")";
  }
  for (std::size_t at = 8; at + 8 <= b.size();) {
    const std::string type(b.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           b.begin() + static_cast<std::ptrdiff_t>(at + 8));
    if (!kPlain.count(type)) return "has a " + type + " chunk, which a browser may act on";
    at += 12 + std::size_t{Big32(b, at)};
  }
  return "";
}

bool WriteWhole(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::FILE* out = std::fopen(name.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  ok = std::fflush(out) == 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  // A half-written file would be taken for the pictures by the next build.
  if (!ok) std::remove(name.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: plontrik_pack_design PACK SITE IN.png...\n");
    return 2;
  }
  std::vector<std::uint8_t> pack;
  std::string index;
  std::vector<std::uint8_t> pngs;
  for (int i = 3; i < argc; ++i) {
    const std::string in_name = argv[i];
    std::ifstream in(in_name, std::ios::binary);
    if (!in) return Fail(in_name, std::strerror(errno));
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    std::string why;
    const plontrik::PictureRef p = plontrik::DecodePng(bytes, in_name, &why);
    if (!p) return Fail(in_name, "not a PNG (" + why + ")");
    why = BrowserExact(bytes);
    if (!why.empty()) {
      return Fail(in_name, why + "; save it as plain 8-bit RGB for the web page");
    }
    const std::string name = in_name.substr(in_name.find_last_of('/') + 1) + ".raw";
    pack.insert(pack.end(), name.begin(), name.end());
    // Spaces after the name put the pixels on a 4-byte boundary, so the game uses them where
    // they lie instead of copying each picture.
    while ((pack.size() + 1) % 4 != 0) pack.push_back(' ');
    pack.push_back('\n');
    const std::uint32_t size[2] = {static_cast<std::uint32_t>(p->width),
                                   static_cast<std::uint32_t>(p->height)};
    const auto* s = reinterpret_cast<const std::uint8_t*>(size);
    pack.insert(pack.end(), s, s + sizeof size);
    const auto* px = reinterpret_cast<const std::uint8_t*>(p->pixels.data());
    pack.insert(pack.end(), px, px + p->pixels.size() * sizeof(plontrik::Pixel));
    index += name + ' ' + std::to_string(bytes.size()) + '\n';
    pngs.insert(pngs.end(), bytes.begin(), bytes.end());
  }
  index += '\n';
  std::vector<std::uint8_t> site(index.begin(), index.end());
  site.insert(site.end(), pngs.begin(), pngs.end());
  if (!WriteWhole(argv[1], pack)) return Fail(argv[1], "cannot write it");
  if (!WriteWhole(argv[2], site)) return Fail(argv[2], "cannot write it");
  return 0;
}
