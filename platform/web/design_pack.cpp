// The design pictures of the web page. Built in, they would be five megabytes of pixels in the
// module; the page downloads them as PNGs (platform/web/pack_design.cpp), has the browser
// decode them and lays their pixels out in the module's file system as /design.pack before the
// game starts, and here it is read once and indexed by name.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/embedded.h"

namespace plontrik {

namespace {

struct Pack {
  std::vector<std::uint8_t> bytes;
  std::map<std::string, std::span<const std::uint8_t>, std::less<>> files;

  Pack() {
    // Read in one piece: five megabytes byte by byte would hold up the first frame.
    std::ifstream in("/design.pack", std::ios::binary | std::ios::ate);
    const std::streamoff stored = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    bytes.resize(static_cast<std::size_t>(std::max<std::streamoff>(stored, 0)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()))) {
      bytes.clear();
    }
    std::size_t at = 0;
    // Each picture: its name, a newline, its width and height as 32-bit words, its pixels.
    while (at < bytes.size()) {
      const auto* begin = bytes.data() + at;
      const auto* nl =
          static_cast<const std::uint8_t*>(std::memchr(begin, '\n', bytes.size() - at));
      if (!nl) break;
      const std::string name(begin, nl);
      at = static_cast<std::size_t>(nl - bytes.data()) + 1;
      std::uint32_t size[2];
      if (bytes.size() - at < sizeof size) break;
      std::memcpy(size, bytes.data() + at, sizeof size);
      const std::size_t length = sizeof size + std::size_t{size[0]} * size[1] * 4;
      if (bytes.size() - at < length) break;
      files.emplace(name, std::span<const std::uint8_t>(bytes.data() + at, length));
      at += length;
    }
  }
};

}  // namespace

std::span<const std::uint8_t> EmbeddedFile(std::string_view name) {
  static const Pack pack;
  const auto it = pack.files.find(name);
  return it == pack.files.end() ? std::span<const std::uint8_t>() : it->second;
}

}  // namespace plontrik
