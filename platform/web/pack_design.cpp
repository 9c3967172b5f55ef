// Build step of the web page: packs the design pictures, each in the raw form the native build
// embeds (width and height as two little-endian 32-bit words, then 0x00RRGGBB pixels), into one
// file. Each picture is its file name, spaces up to a 4-byte boundary, a newline, then its raw
// bytes. Runs natively, so the pixels come from the same PNG decoder as the window's.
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

int Fail(const std::string& file, const std::string& why) {
  std::fprintf(stderr, "plontrik_pack_design: %s: %s\n", file.c_str(), why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: plontrik_pack_design OUT IN.png...\n");
    return 2;
  }
  std::vector<std::uint8_t> pack;
  for (int i = 2; i < argc; ++i) {
    const std::string in_name = argv[i];
    std::ifstream in(in_name, std::ios::binary);
    if (!in) return Fail(in_name, std::strerror(errno));
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    std::string why;
    const plontrik::PictureRef p = plontrik::DecodePng(bytes, in_name, &why);
    if (!p) return Fail(in_name, "not a PNG (" + why + ")");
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
  }
  const std::string out_name = argv[1];
  std::FILE* out = std::fopen(out_name.c_str(), "wb");
  if (!out) return Fail(out_name, std::strerror(errno));
  bool ok = std::fwrite(pack.data(), 1, pack.size(), out) == pack.size();
  ok = std::fflush(out) == 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    // A half-written pack would be taken for the pictures by the next build.
    std::remove(out_name.c_str());
    return Fail(out_name, "cannot write it");
  }
  return 0;
}
