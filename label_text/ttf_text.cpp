/*
 * Draws labels with the embedded font through the late-loaded SDL_ttf calls, keeping one open font
 * per point size. It turns each rendered string's alpha into a coverage bitmap. The constructor's
 * successful TTF_Init is paired with the destructor's Quit, and every font is closed before that
 * Quit.
 */
#include "label_text/ttf_text.h"

#include <iostream>

#include "label_text/ttf_calls.h"
#include "platform/embedded.h"

namespace plontrik {

namespace {
constexpr const char* kLabelFont = "LeagueSpartan-Bold.otf";
// Label sizes are points on a 96-dpi screen, as the window's design assumes.
constexpr unsigned kDpi = 96;
}  // namespace

struct TtfText::Fonts {
  std::map<int, TTF_Font*> by_size;
  ~Fonts() {
    // Fonts exist only once the text library has loaded.
    for (auto& [size, font] : by_size) {
      if (font) Ttf()->CloseFont(font);
    }
  }
};

TtfText::TtfText() : fonts_(std::make_unique<Fonts>()) {
  // TTF_Init counts its callers, so each successful call is matched by one TTF_Quit, also when
  // a font fails to open later.
  std::string why;
  const TtfCalls* ttf = Ttf(&why);
  if (!ttf) {
    std::cerr << "plontrik: labels without text: " << why << std::endl;
    return;
  }
  if (ttf->Init() != 0) {
    std::cerr << "plontrik: labels without text: " << ttf->GetError() << std::endl;
    return;
  }
  ttf_ready_ = true;
  // ok_ ends up true only when the library initialised and the font is embedded.
  ok_ = !EmbeddedFile(kLabelFont).empty();
  if (!ok_) std::cerr << "plontrik: labels without text: no label font built in" << std::endl;
}

TtfText::~TtfText() {
  // Fonts close first, while the text library is still initialised.
  fonts_.reset();
  if (ttf_ready_) Ttf()->Quit();
}

TextBitmapRef TtfText::Draw(const std::string& utf8, int size) {
  // operator[] inserts a null entry for a new size. A failed open leaves it null, so a later call
  // for that size tries to open it again.
  TTF_Font*& font = fonts_->by_size[size];
  if (!font) {
    const TtfCalls* ttf = Ttf();
    auto bytes = EmbeddedFile(kLabelFont);
    SDL_RWops* rw = ttf->RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // freesrc 1 hands the RWops to the font, which frees it on close.
    font = ttf->OpenFontDPIRW(rw, 1, size, kDpi, kDpi);
    if (!font) {
      std::cerr << "plontrik: label font: " << ttf->GetError() << std::endl;
      ok_ = false;
      return Empty();
    }
  }
  const TtfCalls* ttf = Ttf();
  auto bm = std::make_shared<TextBitmap>();
  // The text is drawn opaque black, because only its alpha is kept as coverage.
  SDL_Surface* s = ttf->RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{0, 0, 0, 255});
  if (s) {
    // ARGB8888 puts alpha in the top byte of each 32-bit pixel. Rows are reached through pitch
    // because they may be padded.
    SDL_Surface* argb = ttf->ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    ttf->FreeSurface(s);
    if (argb) {
      bm->width = argb->w;
      bm->height = argb->h;
      bm->coverage.resize(static_cast<std::size_t>(bm->width) * bm->height);
      for (int y = 0; y < bm->height; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < bm->width; ++x) {
          bm->coverage[static_cast<std::size_t>(y) * bm->width + x] =
              static_cast<std::uint8_t>(row[x] >> 24);
        }
      }
      ttf->FreeSurface(argb);
    }
  }
  // When rendering or conversion fails, the result is a 0x0 bitmap, not null.
  return bm;
}

}  // namespace plontrik
