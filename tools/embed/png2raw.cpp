// Build step: turns a design PNG into the raw form the game embeds (width and height as two
// little-endian 32-bit words, then 0x00RRGGBB pixels), so nothing is decoded at start.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/png.h"

namespace {

int Fail(const char* file, const std::string& why) {
  std::fprintf(stderr, "plontrik_png2raw: %s: %s\n", file, why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plontrik_png2raw IN.png OUT.raw\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return Fail(argv[1], std::strerror(errno));
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  std::string why;
  const plontrik::PictureRef p = plontrik::DecodePng(bytes, argv[1], &why);
  if (!p) return Fail(argv[1], "not a PNG (" + why + ")");

  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) return Fail(argv[2], std::strerror(errno));
  const std::uint32_t size[2] = {static_cast<std::uint32_t>(p->width),
                                 static_cast<std::uint32_t>(p->height)};
  bool ok = std::fwrite(size, sizeof size, 1, out) == 1;
  ok = ok && std::fwrite(p->pixels.data(), sizeof(plontrik::Pixel), p->pixels.size(), out) ==
                 p->pixels.size();
  // Only a flush and a close that succeed mean the bytes are on disk: a full disk shows there.
  ok = std::fflush(out) == 0 && ok;
  const int write_errno = errno;
  struct stat st {};
  const bool regular = ::fstat(fileno(out), &st) == 0 && S_ISREG(st.st_mode);
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    // A half-written file would be taken for a picture by the next build; a device is not ours.
    if (regular) std::remove(argv[2]);
    return Fail(argv[2], std::string("cannot write it (") +
                             std::strerror(write_errno ? write_errno : errno) + ")");
  }
  return 0;
}
