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

// Unpacks an LZMA "alone" stream whole; empty when it is damaged or cut short.
std::vector<std::uint8_t> Unpack(std::span<const std::uint8_t> stored) {
  std::vector<std::uint8_t> out;
  if (stored.size() < kHeaderSize) return out;
  CLzmaDec decoder;
  LzmaDec_Construct(&decoder);
  if (LzmaDec_Allocate(&decoder, stored.data(), LZMA_PROPS_SIZE, &kAllocator) != SZ_OK) return out;
  LzmaDec_Init(&decoder);
  const std::uint8_t* in = stored.data() + kHeaderSize;
  std::size_t in_left = stored.size() - kHeaderSize;
  // The pack is some seven megabytes; growing by halves from eight copies it at most once.
  std::size_t filled = 0;
  out.resize(std::size_t{8} << 20);
  for (;;) {
    if (filled == out.size()) out.resize(out.size() + out.size() / 2);
    SizeT out_len = out.size() - filled;
    SizeT in_len = in_left;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    const SRes result = LzmaDec_DecodeToBuf(&decoder, out.data() + filled, &out_len, in, &in_len,
                                            LZMA_FINISH_ANY, &status);
    filled += out_len;
    in += in_len;
    in_left -= in_len;
    if (result != SZ_OK) break;
    if (status == LZMA_STATUS_FINISHED_WITH_MARK) {
      LzmaDec_Free(&decoder, &kAllocator);
      out.resize(filled);
      return out;
    }
    // Input all read and no end in sight: cut short.
    if (out_len == 0 && in_len == 0) break;
  }
  LzmaDec_Free(&decoder, &kAllocator);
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
