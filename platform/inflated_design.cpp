// The design pictures of a build that stores them compressed (Windows): five megabytes of
// pixels would make the program five megabytes larger, and gzip makes them a tenth of that.
// They are inflated once, at the first picture asked for, and indexed by name; every other
// built-in file is used where it lies.
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/design_pack.h"
#include "platform/embedded.h"

namespace plontrik {

namespace {

constexpr std::string_view kPackName = "design.pack.gz";

struct Pack {
  std::vector<std::uint8_t> bytes;
  std::map<std::string, std::span<const std::uint8_t>, std::less<>> files;

  Pack() {
    const std::span<const std::uint8_t> stored = StoredFile(kPackName);
    // The gzip trailer holds the size unpacked (below 4 GiB, as a pack always is): one
    // allocation, no growing.
    if (stored.size() < 18) return;
    const std::size_t size = stored[stored.size() - 4] | stored[stored.size() - 3] << 8 |
                             stored[stored.size() - 2] << 16 |
                             std::size_t{stored[stored.size() - 1]} << 24;
    bytes.resize(size);
    z_stream z{};
    // 16 + the largest window: gzip's header and trailer, not zlib's.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return;
    z.next_in = const_cast<Bytef*>(stored.data());
    z.avail_in = static_cast<uInt>(stored.size());
    z.next_out = bytes.data();
    z.avail_out = static_cast<uInt>(bytes.size());
    const int result = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    if (result != Z_STREAM_END || z.avail_out != 0) {
      // Never: the build made it. Said anyway, since every picture would then be missing.
      std::fprintf(stderr, "plontrik: the built-in design pictures are damaged\n");
      bytes.clear();
      return;
    }
    files = IndexDesignPack(bytes);
  }
};

}  // namespace

std::span<const std::uint8_t> EmbeddedFile(std::string_view name) {
  if (!name.ends_with(".raw")) return StoredFile(name);
  static const Pack pack;
  const auto it = pack.files.find(name);
  return it == pack.files.end() ? std::span<const std::uint8_t>() : it->second;
}

}  // namespace plontrik
