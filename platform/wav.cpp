/*
 * Checks WAV bytes and makes quieter copies of them. WavProblem walks the RIFF chunks from offset
 * 12 and needs a usable "fmt " chunk before a whole, non-empty "data" chunk. WavAtVolume works
 * only on bytes WavProblem accepts. It walks the same chunks again and scales each sample of the
 * data chunk in place with ScaleSample. WavFileProblem reads a file of at most kMaxWavBytes and
 * then applies WavProblem.
 */
#include "platform/wav.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace plontrik {

namespace {

// The cues are a second or two long; nothing the game plays comes near this.
constexpr std::uintmax_t kMaxWavBytes = 64u << 20;

// The caller makes sure the bytes are there; in both walks a chunk header or a checked format body
// always covers them.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// One sample of `bytes` little-endian bytes scaled to percent, in place.
void ScaleSample(std::uint8_t* p, int bytes, bool is_float, int percent) {
  if (is_float) {
    float x;
    std::memcpy(&x, p, sizeof x);
    x = x * static_cast<float>(percent) / 100.0f;
    std::memcpy(p, &x, sizeof x);
    return;
  }
  if (bytes == 1) {
    // Eight-bit samples are unsigned around 128.
    const int centred = (p[0] - 128) * percent / 100;
    p[0] = static_cast<std::uint8_t>(centred + 128);
    return;
  }
  // The bytes are gathered most significant first and then sign-extended from the top bit. The
  // 16-bit bytes 0x00 0x80 give 0x8000, which becomes -32768, and -16384 at 50 percent; the result
  // is written back low byte first.
  std::int64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  const int bits = bytes * 8;
  if (v & (std::int64_t{1} << (bits - 1))) v -= std::int64_t{1} << bits;  // sign
  v = v * percent / 100;
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string WavProblem(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return "the file is empty";
  const std::uint8_t* b = bytes.data();
  const std::size_t size = bytes.size();
  // Shorter than a RIFF header: bytes that match "RIFF" as far as they go count as cut short,
  // anything else as not a WAV.
  if (size < 12) {
    const bool riff_so_far = std::memcmp(b, "RIFF", std::min<std::size_t>(size, 4)) == 0;
    return riff_so_far ? "the sound is cut short" : "not a WAV sound";
  }
  if (std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    return "not a WAV sound";
  }
  bool have_format = false;
  for (std::size_t at = 12;;) {
    // The chunks ran out before any data chunk; once a format was seen, the missing data is taken
    // as cut off.
    if (at + 8 > size) return have_format ? "the sound is cut short" : "the WAV holds no sound";
    const std::uint32_t len = Le32(b + at + 4);
    const std::size_t body = at + 8;
    // The length is weighed against the bytes left after the chunk header, and body is at most
    // size here because at + 8 <= size.
    const bool whole = len <= size - body;
    if (std::memcmp(b + at, "fmt ", 4) == 0) {
      if (!whole) return "the sound is cut short";
      if (len < 16) return "damaged WAV (its format is too short)";
      const std::uint16_t encoding = Le16(b + body);
      const std::uint16_t channels = Le16(b + body + 2);
      const std::uint32_t rate = Le32(b + body + 4);
      const std::uint16_t align = Le16(b + body + 12);
      const std::uint16_t bits = Le16(b + body + 14);
      // Plain PCM, float, and the extensible form that wraps them.
      if (encoding != 1 && encoding != 3 && encoding != 0xFFFE) {
        return "a WAV encoding the game cannot play (" + std::to_string(encoding) + ")";
      }
      // Besides refusing impossible formats, this keeps sample_bytes in WavAtVolume between 1 and
      // 4, so its scaling loop always moves on.
      if (channels == 0 || rate == 0 || align == 0 ||
          (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        return "damaged WAV (impossible format)";
      }
      have_format = true;
    } else if (std::memcmp(b + at, "data", 4) == 0) {
      if (!have_format) return "damaged WAV (sound before its format)";
      if (!whole) return "the sound is cut short";
      if (len == 0) return "the sound is empty";
      return {};
    }
    // A chunk of another kind is skipped, but only when it is whole.
    if (!whole) return "the sound is cut short";
    // Chunks of odd length are padded to an even one.
    at = body + len + (len & 1u);
  }
}

std::vector<std::uint8_t> WavAtVolume(std::span<const std::uint8_t> bytes, int percent) {
  std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
  percent = std::clamp(percent, 0, 100);
  // At full volume, and for bytes WavProblem refuses, the copy comes back unchanged. The walk
  // below leans on that check for every bound it reads.
  if (percent == 100 || !WavProblem(bytes).empty()) return out;
  std::uint8_t* b = out.data();
  const std::size_t size = out.size();
  int sample_bytes = 0;
  bool is_float = false;
  for (std::size_t at = 12; at + 8 <= size;) {
    const std::uint32_t len = Le32(b + at + 4);
    const std::size_t body = at + 8;
    if (std::memcmp(b + at, "fmt ", 4) == 0) {
      std::uint16_t encoding = Le16(b + body);
      // The extensible form names its encoding in the first two bytes of its sub-format.
      if (encoding == 0xFFFE && len >= 26) encoding = Le16(b + body + 24);
      sample_bytes = Le16(b + body + 14) / 8;
      // Float needs both encoding 3 and four-byte samples, since ScaleSample copies exactly a
      // float's four bytes.
      is_float = encoding == 3 && sample_bytes == 4;
    } else if (std::memcmp(b + at, "data", 4) == 0) {
      // A trailing part-sample is left alone: a 16-bit data chunk of 5 bytes has bytes 0-1 and 2-3
      // scaled, and byte 4 is not.
      for (std::size_t i = 0; i + static_cast<std::size_t>(sample_bytes) <= len;
           i += static_cast<std::size_t>(sample_bytes)) {
        ScaleSample(b + body + i, sample_bytes, is_float, percent);
      }
      // Only the first data chunk is scaled, the one WavProblem stopped at.
      break;
    }
    at = body + len + (len & 1u);
  }
  return out;
}

std::string WavFileProblem(const std::filesystem::path& file) {
  std::vector<std::uint8_t> bytes;
  if (std::string why = ReadRunTimeFile(file, kMaxWavBytes, bytes); !why.empty()) return why;
  return WavProblem(bytes);
}

}  // namespace plontrik
