// Build step of the WebAssembly rule tests: what the browser gives the web page for an item
// GIF (width and height as two little-endian 32-bit words, then bytes R, G, B, A), made here by
// the window's own GIF decoder, since node has no image decoder to stand in for the browser's.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/gif.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plontrik_decode_gif IN.gif OUT.rgba\n");
    return 2;
  }
  const plontrik::GifResult r = plontrik::ReadGifFile(argv[1], argv[1]);
  if (!r.picture) {
    std::fprintf(stderr, "plontrik_decode_gif: %s: %s\n", argv[1], r.error.c_str());
    return 1;
  }
  std::vector<std::uint8_t> out(8);
  const std::uint32_t size[2] = {static_cast<std::uint32_t>(r.picture->width),
                                 static_cast<std::uint32_t>(r.picture->height)};
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(size[i / 4] >> (8 * (i % 4)));
  for (const plontrik::Pixel p : r.picture->pixels) {
    out.insert(out.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                           static_cast<std::uint8_t>(p), 255});
  }
  std::ofstream f(argv[2], std::ios::binary);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  f.close();
  if (!f) {
    std::remove(argv[2]);
    std::fprintf(stderr, "plontrik_decode_gif: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
