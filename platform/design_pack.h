#pragma once
// The design pictures packed into one file at build time (hosts/web/pack_design.cpp), for
// the builds that do not build each picture in as it is: the web page and Windows.
#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace plontrik {

// The pictures of a pack by name ("panel.png.raw"), each the raw bytes the native build embeds:
// width and height as 32-bit words, then the pixels. The spans point into `pack`. A pack cut
// short gives the pictures before the cut.
std::map<std::string, std::span<const std::uint8_t>, std::less<>> IndexDesignPack(
    std::span<const std::uint8_t> pack);

}  // namespace plontrik
