#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/picture.h"

namespace plontrik {

struct GifResult {
  PictureRef picture;  // empty when the file was refused
  std::string error;   // why, when refused
};

// Decodes the first image of a GIF. Pictures larger than the window are refused before any
// pixel is decoded, so a hostile header cannot make us allocate gigabytes.
GifResult DecodeGif(std::span<const std::uint8_t> bytes, std::string name);
GifResult ReadGifFile(const std::filesystem::path& file, std::string name);

}  // namespace plontrik
