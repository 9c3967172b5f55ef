#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/picture.h"

namespace plontrik {

// Decodes an 8-bit PNG into an opaque picture; nothing when the bytes are not a PNG, and then
// libpng's reason in `error` when one is given.
PictureRef DecodePng(std::span<const std::uint8_t> bytes, std::string name,
                     std::string* error = nullptr);

// Writes width x height pixels as an RGB PNG; false when the file cannot be written, with the
// reason in `error` when one is given.
bool WritePng(const std::filesystem::path& file, const std::vector<Pixel>& pixels, int width,
              int height, std::string* error = nullptr);

}  // namespace plontrik
