/*
 * Builds shared pictures: MakePicture keeps its pixels in the picture's own storage, while
 * MakeLastingPicture only points at pixels the caller keeps alive.
 */
#include "platform/picture.h"

namespace plontrik {

PictureRef MakePicture(int width, int height, std::vector<Pixel> pixels, std::string name) {
  auto p = std::make_shared<Picture>();
  p->width = width;
  p->height = height;
  p->storage = std::move(pixels);
  // The span is taken after the move, so it views the vector the picture owns.
  p->pixels = p->storage;
  p->name = std::move(name);
  return p;
}

PictureRef MakeLastingPicture(int width, int height, std::span<const Pixel> pixels,
                              std::string name) {
  auto p = std::make_shared<Picture>();
  p->width = width;
  p->height = height;
  p->pixels = pixels;
  p->name = std::move(name);
  return p;
}

}  // namespace plontrik
