// WritePng for a build with zlib but no libpng (Windows): the few chunks of an RGB picture,
// written by hand. The bytes differ from libpng's; the pixels read back are the same.
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/os_files.h"
#include "platform/png.h"

namespace plontrik {

namespace {

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              const std::vector<std::uint8_t>& data) {
  PutWord(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutWord(out, static_cast<std::uint32_t>(
                   crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

bool WritePng(const std::filesystem::path& file, const std::vector<Pixel>& pixels, int width,
              int height, std::string* error) {
  // Each row: filter 0 (none), then its RGB bytes.
  const std::size_t row = static_cast<std::size_t>(width) * 3 + 1;
  std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::uint8_t* to = raw.data() + row * static_cast<std::size_t>(y);
    *to++ = 0;
    for (int x = 0; x < width; ++x) {
      const Pixel p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)];
      *to++ = static_cast<std::uint8_t>(p >> 16);
      *to++ = static_cast<std::uint8_t>(p >> 8);
      *to++ = static_cast<std::uint8_t>(p);
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) !=
      Z_OK) {
    if (error) *error = "cannot compress the picture";
    return false;
  }
  packed.resize(packed_size);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutWord(header, static_cast<std::uint32_t>(width));
  PutWord(header, static_cast<std::uint32_t>(height));
  // 8 bits per sample, RGB, deflate, adaptive filters, no interlace.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});

  std::FILE* f = OpenStdioFile(file, "wb");
  if (!f) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Only a flush and a close that succeed mean the bytes are on disk: a full disk shows here.
  ok = std::fflush(f) == 0 && ok;
  if (!ok && error) *error = std::strerror(errno);
  const auto info = InfoOf(fileno(f));
  const bool regular = info && info->regular;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    if (error) *error = std::strerror(errno);
  }
  // A half-written picture is worse than none; anything but a plain file is left alone.
  if (!ok && regular) RemoveFile(file);
  return ok;
}

}  // namespace plontrik
