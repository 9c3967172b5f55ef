// The item pictures of the web page. The browser decodes them: the page's loader fetches each
// GIF beside the page and leaves in the module's file system, under /decoded, either its
// pixels (.rgba: width and height as two little-endian 32-bit words, then bytes R, G, B, A
// per pixel) or why it could not be used (.why). The rest of the game reads them through
// ReadGifFile as the window reads its files.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/files.h"
#include "platform/gif.h"

namespace plontrik {

namespace {

std::vector<std::uint8_t> Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

GifResult ReadGifFile(const std::filesystem::path& file, std::string name) {
  const std::filesystem::path decoded = "/decoded" / file.lexically_normal().relative_path();
  std::error_code ec;
  if (std::filesystem::exists(decoded.string() + ".why", ec)) {
    const auto why = Slurp(decoded.string() + ".why");
    return GifResult{nullptr, std::string(why.begin(), why.end())};
  }
  const auto bytes = Slurp(decoded.string() + ".rgba");
  std::uint32_t size[2] = {0, 0};
  if (bytes.size() >= sizeof size) std::memcpy(size, bytes.data(), sizeof size);
  const std::size_t n = std::size_t{size[0]} * size[1];
  if (n == 0 || bytes.size() != sizeof size + n * 4) return GifResult{nullptr, "no such file"};
  // Refused as the window's decoder refuses it, whatever the browser made of it.
  if (size[0] > static_cast<std::uint32_t>(kWindowWidth) ||
      size[1] > static_cast<std::uint32_t>(kWindowHeight)) {
    return GifResult{nullptr, "the GIF is " + std::to_string(size[0]) + " x " +
                                  std::to_string(size[1]) + " pixels, larger than the window"};
  }
  std::vector<Pixel> px(n);
  const std::uint8_t* p = bytes.data() + sizeof size;
  for (std::size_t i = 0; i < n; ++i, p += 4) {
    px[i] = (Pixel{p[0]} << 16) | (Pixel{p[1]} << 8) | Pixel{p[2]};
  }
  return GifResult{MakePicture(static_cast<int>(size[0]), static_cast<int>(size[1]), std::move(px),
                               std::move(name)),
                   {}};
}

}  // namespace plontrik
