// Build step: turns a design PNG into the raw form the game embeds (width and height as two
// little-endian 32-bit words, then 0x00RRGGBB pixels), so nothing is decoded at start.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/png.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plontrik_png2raw IN.png OUT.raw\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  const plontrik::PictureRef p = plontrik::DecodePng(bytes, argv[1]);
  if (!p) {
    std::fprintf(stderr, "plontrik_png2raw: %s is not a PNG\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  const std::uint32_t size[2] = {static_cast<std::uint32_t>(p->width),
                                 static_cast<std::uint32_t>(p->height)};
  out.write(reinterpret_cast<const char*>(size), sizeof size);
  out.write(reinterpret_cast<const char*>(p->pixels.data()),
            static_cast<std::streamsize>(p->pixels.size() * sizeof(plontrik::Pixel)));
  return out ? 0 : 1;
}
