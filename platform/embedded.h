#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace plontrik {

// A file built into the executable (design pictures, the label font), by its file name;
// empty when there is none of that name.
std::span<const std::uint8_t> EmbeddedFile(std::string_view name);

}  // namespace plontrik
