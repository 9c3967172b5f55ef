#include "platform/png.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plontrik {

namespace {

// libpng's own words for what went wrong, kept in the image.
void Explain(const png_image& image, std::string* error) {
  if (!error) return;
  *error = image.message[0] != '\0' ? std::string(image.message) : "libpng gave no reason";
}

}  // namespace

PictureRef DecodePng(std::span<const std::uint8_t> bytes, std::string name, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    Explain(image, error);
    return nullptr;
  }
  image.format = PNG_FORMAT_BGRA;
  std::vector<Pixel> px(static_cast<std::size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
    Explain(image, error);
    png_image_free(&image);
    return nullptr;
  }
  // BGRA bytes read as one little-endian word are 0xAARRGGBB; the pictures are opaque.
  for (Pixel& p : px) p &= 0x00FFFFFF;
  return MakePicture(static_cast<int>(image.width), static_cast<int>(image.height), std::move(px),
                     std::move(name));
}

bool WritePng(const std::filesystem::path& file, const std::vector<Pixel>& pixels, int width,
              int height, std::string* error) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // Written through our own stream rather than libpng's file writer, which removes whatever
  // it failed to write: as root, a shot aimed at /dev/full would delete the device.
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  errno = 0;
  bool ok = png_image_write_to_stdio(&image, f, 0, rgb.data(), 0, nullptr) != 0;
  if (!ok) {
    // A failed write of the stream says more ("No space left on device") than libpng's
    // "Write Error".
    if (std::ferror(f) && errno != 0 && error) {
      *error = std::strerror(errno);
    } else {
      Explain(image, error);
    }
  }
  // Only a flush and a close that succeed mean the bytes are on disk: a full disk shows here.
  if (std::fflush(f) != 0 && ok) {
    ok = false;
    if (error) *error = std::strerror(errno);
  }
  struct stat st {};
  const bool regular = ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    if (error) *error = std::strerror(errno);
  }
  // A half-written picture is worse than none; anything but a plain file is left alone.
  if (!ok && regular) std::remove(file.c_str());
  return ok;
}

}  // namespace plontrik
