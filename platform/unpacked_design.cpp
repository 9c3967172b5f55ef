// The design pictures of a build that stores them compressed (Windows): seven megabytes of
// pixels would make each program seven megabytes larger, and LZMA makes them a tenth of that.
// They are unpacked once, at the first picture asked for, and indexed by name; every other
// built-in file is used where it lies.
#include <LzmaDec.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/design_pack.h"
#include "platform/embedded.h"

namespace plontrik {

namespace {

constexpr std::string_view kPackName = "design.pack.lzma";

void* Allocate(ISzAllocPtr, size_t size) { return std::malloc(size); }
void Release(ISzAllocPtr, void* address) { std::free(address); }
const ISzAlloc kAllocator = {Allocate, Release};

// The properties, then the size unpacked as 64 bits, which xz leaves unknown (all ones): the
// stream then ends with its own mark.
constexpr std::size_t kHeaderSize = LZMA_PROPS_SIZE + 8;

// Unpacks an LZMA "alone" stream whole; empty when it is damaged or cut short. In one call
// straight into the result, which then serves as the decoder's dictionary: no second buffer of
// the dictionary's size, and no copy out of it. The size is not stored, so a result that fills
// its room is tried again in a larger one; the pack (some seven megabytes) fits the first.
std::vector<std::uint8_t> Unpack(std::span<const std::uint8_t> stored) {
  std::vector<std::uint8_t> out;
  if (stored.size() < kHeaderSize) return out;
  for (std::size_t room = std::size_t{8} << 20; room <= (std::size_t{1} << 30); room *= 2) {
    out.resize(room);
    SizeT out_len = out.size();
    SizeT in_len = stored.size() - kHeaderSize;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    const SRes result =
        LzmaDecode(out.data(), &out_len, stored.data() + kHeaderSize, &in_len, stored.data(),
                   LZMA_PROPS_SIZE, LZMA_FINISH_ANY, &status, &kAllocator);
    if (result == SZ_OK && status == LZMA_STATUS_FINISHED_WITH_MARK) {
      out.resize(out_len);
      return out;
    }
    // Anything but a full room is a damaged or cut-short stream.
    if (result != SZ_OK || out_len < room) break;
  }
  out.clear();
  return out;
}

struct Pack {
  std::vector<std::uint8_t> bytes;
  std::map<std::string, std::span<const std::uint8_t>, std::less<>> files;

  Pack() : bytes(Unpack(StoredFile(kPackName))) {
    if (bytes.empty()) {
      // Never: the build made it. Said anyway, since every picture would then be missing.
      std::fprintf(stderr, "plontrik: the built-in design pictures are damaged\n");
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
