#pragma once
#include <cstdint>
#include <vector>

#include "platform/picture.h"
#include "platform/raster.h"

namespace plontrik {

// The window's persistent drawing surface. Paint calls are recorded and rasterised only
// when someone looks at the pixels, so a headless run that never looks costs next to nothing;
// what comes out is exactly what painting at once would have given.
class Surface {
 public:
  explicit Surface(PictureRef background);

  // Clears the surface back to the background picture.
  void Cls();
  // Copies a whole picture at its own size with its top-left corner at (x, y) twips.
  void PaintPicture(const PictureRef& picture, float x, float y, RasterOp op = SRCCOPY);

  // The surface as 640 x 480 pixels, row by row.
  const std::vector<Pixel>& Pixels() const;
  // Writes the same pixels into out (640 x 480) without settling them here first: a window
  // that is composed every frame saves one copy of the whole frame.
  void RenderInto(Pixel* out) const;
  // Changes whenever the surface may have changed.
  std::uint64_t Revision() const { return revision_; }

 private:
  struct Paint {
    PictureRef picture;
    int x, y;
    RasterOp op;
  };
  void Flatten() const;
  void CopyBackground(Pixel* out) const;

  PictureRef background_;
  mutable std::vector<Pixel> pixels_;
  mutable bool needs_clear_ = true;
  mutable std::vector<Paint> pending_;
  std::uint64_t revision_ = 0;
};

}  // namespace plontrik
