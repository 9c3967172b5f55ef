/*
 * Renders label text through GDI into grey coverage bitmaps for the caching rasterizer. The
 * constructor installs the built-in font from memory and makes one memory device context. Draw
 * keeps one HFONT per size and reads the font's em and ascent/descent once. It sizes a top-down
 * 32-bit DIB from those metrics and the text's width, draws white text on black at the baseline,
 * and keeps one channel as coverage.
 */
#include "hosts/windows/gdi_text.h"

#include <cmath>
#include <cstring>
#include <iostream>

#include "hosts/windows/win32.h"
#include "platform/embedded.h"

namespace plontrik {

namespace {

constexpr const char* kLabelFont = "LeagueSpartan-Bold.otf";
constexpr const wchar_t* kFace = L"League Spartan";
// Sizes are points on a 96-dpi screen, as the window's design assumes.
constexpr double kDpi = 96;

// Measures with a null buffer first, then converts into a string of exactly that length; when the
// first call returns 0, the result is empty.
std::wstring Wide(const std::string& utf8) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::uint16_t Be16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// A table's big-endian 16-bit field.
bool FontField(HDC dc, const char tag[4], DWORD offset, int& value, bool is_signed) {
  // Packs the four characters with the first in the lowest byte, the order GetFontData takes for a
  // table name.
  const DWORD name = static_cast<DWORD>(tag[0]) | static_cast<DWORD>(tag[1]) << 8 |
                     static_cast<DWORD>(tag[2]) << 16 | static_cast<DWORD>(tag[3]) << 24;
  unsigned char b[2];
  if (GetFontData(dc, name, offset, b, 2) != 2) return false;
  const std::uint16_t u = Be16(b);
  // A signed field comes back negative: 0xFF38 becomes -200.
  value = is_signed ? static_cast<std::int16_t>(u) : u;
  return true;
}

}  // namespace

struct GdiText::Gdi {
  HANDLE font_resource = nullptr;
  HDC dc = nullptr;
  std::map<int, HFONT> fonts;
  // The font's design units: its em, and the ascent and descent of its horizontal header.
  int units_per_em = 0, ascender = 0, descender = 0;
  ~Gdi() {
    for (auto& [size, font] : fonts) DeleteObject(font);
    if (dc) DeleteDC(dc);
    if (font_resource) RemoveFontMemResourceEx(font_resource);
  }
};

// When the font or the device context cannot be made, ok_ stays false, and the Gdi destructor
// frees whichever of the two was made.
GdiText::GdiText(std::string_view program) : gdi_(std::make_unique<Gdi>()), program_(program) {
  const auto bytes = EmbeddedFile(kLabelFont);
  if (bytes.empty()) {
    std::cerr << program_ << ": labels without text: no label font built in" << std::endl;
    return;
  }
  DWORD installed = 0;
  // The call does not write to the data, whatever its signature says.
  gdi_->font_resource = AddFontMemResourceEx(const_cast<std::uint8_t*>(bytes.data()),
                                             static_cast<DWORD>(bytes.size()), nullptr, &installed);
  gdi_->dc = CreateCompatibleDC(nullptr);
  if (!gdi_->font_resource || installed == 0 || !gdi_->dc) {
    std::cerr << program_ << ": labels without text: the label font does not load" << std::endl;
    return;
  }
  ok_ = true;
}

GdiText::~GdiText() = default;

TextBitmapRef GdiText::Draw(const std::string& utf8, int size) {
  // Points to pixels at 96 dpi: size 12 gives an em of 16.
  const double em = size * kDpi / 72.0;
  // The map's operator[] inserts a null handle for a new size, so each font is created on its
  // first Draw only.
  HFONT& font = gdi_->fonts[size];
  if (!font) {
    // A negative height asks GDI for that many pixels of em rather than of cell height.
    font = CreateFontW(-static_cast<int>(std::lround(em)), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS,
                       ANTIALIASED_QUALITY, DEFAULT_PITCH, kFace);
    if (!font) {
      std::cerr << program_ << ": label font: CreateFont failed" << std::endl;
      ok_ = false;
      return Empty();
    }
  }
  HDC dc = gdi_->dc;
  SelectObject(dc, font);
  // Design units do not depend on size, so the first font selected fills them for every size.
  if (gdi_->units_per_em == 0) {
    int upem = 0, asc = 0, desc = 0;
    if (FontField(dc, "head", 18, upem, false) && FontField(dc, "hhea", 4, asc, true) &&
        FontField(dc, "hhea", 6, desc, true) && upem > 0) {
      gdi_->units_per_em = upem;
      gdi_->ascender = asc;
      gdi_->descender = desc;
    } else {
      // Without the tables, GDI's own typographic metrics.
      TEXTMETRICW tm{};
      GetTextMetricsW(dc, &tm);
      gdi_->units_per_em = static_cast<int>(std::lround(em));
      gdi_->ascender = tm.tmAscent;
      gdi_->descender = -tm.tmDescent;
    }
  }
  // The text library's box: the ascent and the whole height rounded up, the baseline at the
  // ascent.
  const double scale = em / gdi_->units_per_em;
  // Example: units 1000, ascender 800, descender -200, size 12 give scale 0.016, ascent ceil(12.8)
  // = 13 and height 16. The 1e-6 keeps a product that float error lifts just past a whole number
  // from rounding up.
  const int ascent = static_cast<int>(std::ceil(gdi_->ascender * scale - 1e-6));
  const int height = static_cast<int>(std::ceil((gdi_->ascender - gdi_->descender) * scale - 1e-6));

  const std::wstring text = Wide(utf8);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  auto bm = std::make_shared<TextBitmap>();
  // Empty text, or a zero height, returns the bitmap as made, with nothing drawn.
  if (extent.cx > 0 && height > 0) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = extent.cx;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib && bits) {
      const std::size_t n = static_cast<std::size_t>(extent.cx) * height;
      // Black everywhere first, so pixels the text misses have zero coverage.
      std::memset(bits, 0, n * 4);
      HGDIOBJ old = SelectObject(dc, dib);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
      // With TA_BASELINE, y = ascent puts the baseline `ascent` rows below the top.
      TextOutW(dc, 0, ascent, text.c_str(), static_cast<int>(text.size()));
      GdiFlush();
      // White on black: any one channel is the coverage.
      bm->width = extent.cx;
      bm->height = height;
      bm->coverage.resize(n);
      const auto* px = static_cast<const std::uint32_t*>(bits);
      // Bits 8 to 15 hold green in a 32-bit BI_RGB pixel.
      for (std::size_t i = 0; i < n; ++i) bm->coverage[i] = static_cast<std::uint8_t>(px[i] >> 8);
      // The DIB is put back out of the context before DeleteObject, which does not delete a bitmap
      // still selected.
      SelectObject(dc, old);
    }
    if (dib) DeleteObject(dib);
  }
  return bm;
}

}  // namespace plontrik
