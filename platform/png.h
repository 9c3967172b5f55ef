#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/picture.h"

namespace plontrik {

// Decodes an 8-bit PNG into an opaque picture; nothing when the bytes are not a PNG.
PictureRef DecodePng(std::span<const std::uint8_t> bytes, std::string name);

// Writes width x height pixels as an RGB PNG; false when the file cannot be written.
bool WritePng(const std::filesystem::path& file, const std::vector<Pixel>& pixels, int width,
              int height);

}  // namespace plontrik
