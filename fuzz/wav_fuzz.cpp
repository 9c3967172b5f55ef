// Bytes in, a sound the game may play or a reason out, and a sound taken is whole:
// - where the chunks say the sound ends lies within the file, and the least start of the file
//   that is taken ends exactly there, one byte less being refused as cut short;
// - anything after the sound changes nothing, since nothing past it is read;
// - where the bytes lie in memory changes nothing (an odd address catches a typed read).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/wav.h"

namespace {

// Where the first "data" chunk ends, by the lengths the chunks give, or nothing when the
// bytes hold no such chunk header. Counted in 64 bits on purpose: the game runs this check as
// 32-bit WebAssembly too, where size_t is 32 bits and a chunk's length added to its place
// can wrap. A walk in size_t would wrap along with a faulty check there and agree with it;
// here a place stays below 2^34 after any number of chunks up to the end of the file, so it
// never wraps, on this machine or in the page.
std::optional<std::uint64_t> SoundEnd(std::span<const std::uint8_t> bytes) {
  const std::uint64_t size = bytes.size();
  std::uint64_t at = 12;
  while (at + 8 <= size) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint64_t len = std::uint64_t{chunk[4]} | std::uint64_t{chunk[5]} << 8 |
                              std::uint64_t{chunk[6]} << 16 | std::uint64_t{chunk[7]} << 24;
    if (std::memcmp(chunk, "data", 4) == 0) return at + 8 + len;
    at += 8 + len + (len & 1);
  }
  return std::nullopt;
}

std::string Problem(std::span<const std::uint8_t> bytes, std::uint64_t length) {
  return plontrik::WavProblem(bytes.first(static_cast<std::size_t>(length)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One byte in, so the file starts at an odd address, and room for a tail after it.
  std::vector<std::uint8_t> buffer(size + 9);
  std::copy(data, data + size, buffer.data() + 1);
  const std::span<const std::uint8_t> bytes(buffer.data() + 1, size);

  const std::string problem = plontrik::WavProblem(bytes);
  if (problem != plontrik::WavProblem(std::span(data, size))) std::abort();
  if (!problem.empty()) return 0;

  const std::optional<std::uint64_t> end = SoundEnd(bytes);
  if (!end || *end > size) std::abort();
  if (!Problem(bytes, *end).empty()) std::abort();
  if (Problem(bytes, *end - 1) != "the sound is cut short") std::abort();

  const std::uint8_t tail[8] = {'d', 'a', 't', 'a', 0xFF, 0xFF, 0xFF, 0xFF};
  std::copy(std::begin(tail), std::end(tail), buffer.data() + 1 + size);
  if (!plontrik::WavProblem(std::span<const std::uint8_t>(buffer.data() + 1, size + 8)).empty()) {
    std::abort();
  }
  return 0;
}
