#include "platform/png.h"

#include <png.h>

#include <cstring>

namespace plontrik {

PictureRef DecodePng(std::span<const std::uint8_t> bytes, std::string name) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
  image.format = PNG_FORMAT_BGRA;
  std::vector<Pixel> px(static_cast<std::size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  // BGRA bytes read as one little-endian word are 0xAARRGGBB; the pictures are opaque.
  for (Pixel& p : px) p &= 0x00FFFFFF;
  return MakePicture(static_cast<int>(image.width), static_cast<int>(image.height), std::move(px),
                     std::move(name));
}

bool WritePng(const std::filesystem::path& file, const std::vector<Pixel>& pixels, int width,
              int height) {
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
  return png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace plontrik
