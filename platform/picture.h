#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plontrik {

// One pixel as 0x00RRGGBB; the top byte is ignored by every raster operation.
using Pixel = std::uint32_t;

constexpr int kTwipsPerPixel = 15;
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;

// An immutable picture. Holders share it by assignment, so a pose change never copies pixels.
struct Picture {
  Picture() = default;
  // The pixels may be its own storage, which a copy would not carry along.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int width = 0;
  int height = 0;
  // Row by row from the top; in `storage`, or in data that lives as long as the program.
  std::span<const Pixel> pixels;
  // The object whose design picture it is ("imgMorv_grib") or the path it was loaded from.
  std::string name;
  std::vector<Pixel> storage;
};

using PictureRef = std::shared_ptr<const Picture>;

PictureRef MakePicture(int width, int height, std::vector<Pixel> pixels, std::string name);
// A picture over pixels that are never freed (those built into the program): nothing is copied,
// and only the rows that are drawn are ever read.
PictureRef MakeLastingPicture(int width, int height, std::span<const Pixel> pixels,
                              std::string name);

// Twips to pixels, rounding toward minus infinity, so negative places keep the 15-twip grid.
constexpr int TwipsToPixels(double twips) {
  const double p = twips / kTwipsPerPixel;
  const int i = static_cast<int>(p);
  return (p < i) ? i - 1 : i;
}

}  // namespace plontrik
