// The design pictures of the web page. Built in, they would be five megabytes of pixels in the
// module; the build packs them (hosts/web/pack_design.cpp) and gzips the pack, the page has
// the browser unpack it and hands it over before the game starts, and here it is taken once
// and indexed by name. The panels of the other language come later, if the player switches, as
// a pack of their own. The rule tests under node have no page: they read the same pictures from
// the file /design.pack.
#include "hosts/web/design_pack.h"

#include <emscripten.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hosts/web/design_format.h"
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

struct Pack;
const std::span<const std::uint8_t>* Find(const std::vector<Pack>& packs, std::string_view name);

struct Pack {
  // Not zero-filled first: five megabytes written twice held up the first frame.
  std::unique_ptr<std::uint8_t[]> data;
  std::span<const std::uint8_t> bytes;
  std::map<std::string, std::span<const std::uint8_t>, std::less<>> files;
  // The pictures stored against another, made whole; each keeps its memory when the list grows.
  std::vector<std::vector<std::uint8_t>> restored;

  // The page's, or with none from it, the tests' file when `file_too`. A picture stored against
  // another (the English panels against the Danish) is restored from this pack or `before`.
  Pack(bool file_too, const std::vector<Pack>& before) {
    if (const auto size = static_cast<std::size_t>(plontrik_design_size())) {
      data.reset(new std::uint8_t[size]);
      plontrik_design_take(data.get());
      bytes = {data.get(), size};
    } else if (file_too) {
      std::ifstream in("/design.pack", std::ios::binary | std::ios::ate);
      const std::streamoff stored = in ? static_cast<std::streamoff>(in.tellg()) : 0;
      const auto length = static_cast<std::size_t>(std::max<std::streamoff>(stored, 0));
      data.reset(new std::uint8_t[length]);
      in.seekg(0);
      if (in.read(reinterpret_cast<char*>(data.get()), static_cast<std::streamsize>(length))) {
        bytes = {data.get(), length};
      }
    }
    const std::span<std::uint8_t> mine(data.get(), bytes.size());
    std::vector<design_pack::Entry> against;
    for (design_pack::Entry& e : design_pack::Index(mine)) {
      if (e.against.empty()) {
        files.emplace(std::move(e.name), e.bytes);
      } else {
        against.push_back(std::move(e));
      }
    }
    // Once all of this pack's own are in, as the picture they were stored against may be one.
    // One that cannot be restored is left out: the game says it is missing rather than show
    // the noise.
    for (design_pack::Entry& e : against) {
      auto it = files.find(e.against);
      const std::span<const std::uint8_t>* base =
          it != files.end() ? &it->second : Find(before, e.against);
      if (!base) continue;
      if (auto picture = design_pack::Restore(e.bytes, *base)) {
        restored.push_back(std::move(*picture));
        files.emplace(std::move(e.name), std::span<const std::uint8_t>(restored.back()));
      }
    }
  }
};

const std::span<const std::uint8_t>* Find(const std::vector<Pack>& packs, std::string_view name) {
  for (const Pack& pack : packs) {
    const auto it = pack.files.find(name);
    if (it != pack.files.end()) return &it->second;
  }
  return nullptr;
}

std::vector<Pack>& Packs() {
  static std::vector<Pack> packs = [] {
    std::vector<Pack> first;
    Pack pack(true, first);
    first.push_back(std::move(pack));
    return first;
  }();
  return packs;
}

}  // namespace

void TakeDesignPack() {
  // The packs keep their pictures where they lie when the list grows: a moved Pack keeps its
  // memory, so no picture the game holds moves.
  auto& packs = Packs();
  if (plontrik_design_size() > 0) {
    Pack pack(false, packs);
    packs.push_back(std::move(pack));
  }
}

std::span<const std::uint8_t> EmbeddedFile(std::string_view name) {
  const auto* found = Find(Packs(), name);
  return found ? *found : std::span<const std::uint8_t>();
}

}  // namespace plontrik
