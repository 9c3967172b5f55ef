// Build step of the web page: packs the design pictures (hosts/web/design_format.h) into one
// file. Runs natively, so the pixels come from the same PNG decoder as the window's. An argument
// IN.png=AGAINST.png stores IN against the picture AGAINST, which the page has beside it.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/web/design_format.h"
#include "platform/png.h"

namespace {

int Fail(const std::string& file, const std::string& why) {
  std::fprintf(stderr, "plontrik_pack_design: %s: %s\n", file.c_str(), why.c_str());
  return 1;
}

plontrik::PictureRef Decode(const std::string& file, std::string* why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *why = std::strerror(errno);
    return nullptr;
  }
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  std::string png_why;
  plontrik::PictureRef p = plontrik::DecodePng(bytes, file, &png_why);
  if (!p) *why = "not a PNG (" + png_why + ")";
  return p;
}

std::string RawName(const std::string& file) {
  return file.substr(file.find_last_of('/') + 1) + ".raw";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: plontrik_pack_design OUT IN.png...\n");
    return 2;
  }
  std::vector<std::uint8_t> pack;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto eq = arg.find('=');
    const std::string in_name = arg.substr(0, eq);
    std::string why;
    const plontrik::PictureRef p = Decode(in_name, &why);
    if (!p) return Fail(in_name, why);
    plontrik::PictureRef against;
    std::string against_name;
    if (eq != std::string::npos) {
      against_name = arg.substr(eq + 1);
      against = Decode(against_name, &why);
      if (!against) return Fail(against_name, why);
    }
    plontrik::design_pack::Append(pack, RawName(in_name), *p, against.get(),
                                  against ? RawName(against_name) : std::string());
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
