// The design pictures of the web page. Built in, they would be five megabytes of pixels in the
// module; the build packs them (platform/web/pack_design.cpp) and gzips the pack, the page has
// the browser unpack it and hands it over before the game starts, and here it is taken once
// and indexed by name. The rule tests under node have no page:
// they read the same pack from the file /design.pack.
#include "platform/design_pack.h"

#include <emscripten.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/embedded.h"

// clang-format off
EM_JS(double, plontrik_design_size, (), {
  return Module.plontrikDesign ? Module.plontrikDesign.size : 0;
});
// The page's pieces go once they are in the module's memory.
EM_JS(void, plontrik_design_take, (std::uint8_t* to), {
  for (const chunk of Module.plontrikDesign.chunks) {
    HEAPU8.set(chunk, to);
    to += chunk.length;
  }
  Module.plontrikDesign = null;
});
// clang-format on

namespace plontrik {

namespace {

struct Pack {
  // Not zero-filled first: five megabytes written twice held up the first frame.
  std::unique_ptr<std::uint8_t[]> data;
  std::span<const std::uint8_t> bytes;
  std::map<std::string, std::span<const std::uint8_t>, std::less<>> files;

  Pack() {
    if (const auto size = static_cast<std::size_t>(plontrik_design_size())) {
      data.reset(new std::uint8_t[size]);
      plontrik_design_take(data.get());
      bytes = {data.get(), size};
    } else {
      std::ifstream in("/design.pack", std::ios::binary | std::ios::ate);
      const std::streamoff stored = in ? static_cast<std::streamoff>(in.tellg()) : 0;
      const auto length = static_cast<std::size_t>(std::max<std::streamoff>(stored, 0));
      data.reset(new std::uint8_t[length]);
      in.seekg(0);
      if (in.read(reinterpret_cast<char*>(data.get()), static_cast<std::streamsize>(length))) {
        bytes = {data.get(), length};
      }
    }
    files = IndexDesignPack(bytes);
  }
};

}  // namespace

std::span<const std::uint8_t> EmbeddedFile(std::string_view name) {
  static const Pack pack;
  const auto it = pack.files.find(name);
  return it == pack.files.end() ? std::span<const std::uint8_t>() : it->second;
}

}  // namespace plontrik
