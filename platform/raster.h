#pragma once
#include <cstdint>

#include "platform/picture.h"

namespace plontrik {

// The three ternary raster operations the game paints with, under their Windows codes.
enum class RasterOp : std::uint32_t {
  kSrcCopy = 0x00CC0020,   // S
  kSrcPaint = 0x00EE0086,  // D OR S
  kSrcAnd = 0x008800C6,    // D AND S
};
inline constexpr RasterOp SRCCOPY = RasterOp::kSrcCopy;
inline constexpr RasterOp SRCPAINT = RasterOp::kSrcPaint;
inline constexpr RasterOp SRCAND = RasterOp::kSrcAnd;

// Copies the whole picture with its top-left corner at pixel (x, y) of a width x height
// buffer, clipped at the buffer's edges.
void Blit(Pixel* dst, int width, int height, const Picture& src, int x, int y, RasterOp op);

}  // namespace plontrik
