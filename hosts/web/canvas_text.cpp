#include "hosts/web/canvas_text.h"

#include <emscripten.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

// Renders `text` at `px` pixels in the page's label font; a malloc'ed block of width * height
// coverage bytes (nothing for an empty line), the size in size[0] and size[1].
// clang-format off
EM_JS(unsigned char*, plontrik_render_text, (const char* utf8, double px, int* size), {
  const text = UTF8ToString(utf8);
  const canvas = Module.plontrikTextCanvas ||
      (Module.plontrikTextCanvas = new OffscreenCanvas(1, 1));
  let ctx = canvas.getContext('2d', {willReadFrequently: true});
  // The face is bold; without it, the browser's bold sans-serif rather than its serif.
  const font = 'bold ' + px + 'px "League Spartan", sans-serif';
  ctx.font = font;
  const m = ctx.measureText(text);
  const ascent = Math.round(m.fontBoundingBoxAscent);
  const w = Math.ceil(m.width);
  const h = ascent + Math.round(m.fontBoundingBoxDescent);
  HEAP32[size >> 2] = w;
  HEAP32[(size >> 2) + 1] = h;
  if (w <= 0 || h <= 0) return 0;
  canvas.width = w;
  canvas.height = h;
  ctx = canvas.getContext('2d', {willReadFrequently: true});
  ctx.font = font;
  ctx.fillStyle = '#000';
  ctx.fillText(text, 0, ascent);
  const rgba = ctx.getImageData(0, 0, w, h).data;
  const out = _malloc(w * h);
  for (let i = 0; i < w * h; ++i) HEAPU8[out + i] = rgba[i * 4 + 3];
  return out;
});
// clang-format on

namespace plontrik {

TextBitmapRef CanvasText::Draw(const std::string& utf8, int size) {
  int wh[2] = {0, 0};
  unsigned char* coverage = plontrik_render_text(utf8.c_str(), size * 96.0 / 72.0, wh);
  auto bm = std::make_shared<TextBitmap>();
  if (coverage) {
    bm->width = wh[0];
    bm->height = wh[1];
    bm->coverage.assign(coverage, coverage + static_cast<std::size_t>(wh[0]) * wh[1]);
    std::free(coverage);
  }
  return bm;
}

}  // namespace plontrik
