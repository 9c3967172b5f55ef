#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace plontrik {

// A file built into the executable (design pictures, the label font), by its file name;
// empty when there is none of that name.
std::span<const std::uint8_t> EmbeddedFile(std::string_view name);

// The files as a build stores them in the executable when it unpacks some before use (the
// Windows build compresses the design pictures): what EmbeddedFile is made from there.
std::span<const std::uint8_t> StoredFile(std::string_view name);

}  // namespace plontrik
