#include "platform/built_in.h"

#include <cstring>

#include "platform/embedded.h"

namespace plontrik {

PictureRef BuiltInPicture(std::string_view file, std::string name) {
  const auto bytes = EmbeddedFile(std::string(file) + ".raw");
  std::uint32_t size[2];
  if (bytes.size() < sizeof size) return nullptr;
  std::memcpy(size, bytes.data(), sizeof size);
  const std::size_t n = std::size_t{size[0]} * size[1];
  if (n == 0 || bytes.size() != sizeof size + n * sizeof(Pixel)) return nullptr;
  std::vector<Pixel> px(n);
  std::memcpy(px.data(), bytes.data() + sizeof size, n * sizeof(Pixel));
  return MakePicture(static_cast<int>(size[0]), static_cast<int>(size[1]), std::move(px),
                     std::move(name));
}

}  // namespace plontrik
