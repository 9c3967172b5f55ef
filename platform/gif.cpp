/*
 * Decodes the first image of a GIF held in memory into a picture no larger than the window,
 * through libgif's callback reader. A Reader hands libgif bytes from a span through ReadBytes and
 * notes when libgif asks past the end. Decode checks the canvas size from the header, skips
 * extension records, then reads the first image's rows (in four passes when interlaced) through
 * its colour table into a white canvas. DecodeGif refuses empty input and renames a failure on
 * data that ran out as a cut file. ReadGifFile first reads the whole file, with a size cap, and
 * then decodes it.
 */
#include "platform/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace plontrik {

namespace {

// The cap passed to ReadRunTimeFile: 16u << 20 is 16,777,216 bytes.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
  // The decoder asked for bytes past the end: whatever it then reports, the file is cut short.
  bool ran_out = false;
};

// libgif's read callback: copies up to n bytes from where the reader stands, with a negative n
// counted as 0, and moves the position on. Giving fewer bytes than asked sets ran_out, which
// DecodeGif reads after libgif has failed.
int ReadBytes(GifFileType* gif, GifByteType* out, int n) {
  auto* r = static_cast<Reader*>(gif->UserData);
  const std::size_t left = r->bytes.size() - r->at;
  const std::size_t take = std::min<std::size_t>(left, static_cast<std::size_t>(std::max(n, 0)));
  if (take > 0) std::memcpy(out, r->bytes.data() + r->at, take);
  r->at += take;
  if (take < static_cast<std::size_t>(std::max(n, 0))) r->ran_out = true;
  return static_cast<int>(take);
}

// Used as the unique_ptr deleter, so every early return in Decode closes the decoder; the error
// code the close reports is dropped.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int err = 0;
    DGifCloseFile(gif, &err);
  }
};

GifResult Refuse(std::string why) { return GifResult{nullptr, std::move(why)}; }

std::string GifError(int code) {
  const char* s = GifErrorString(code);
  return s ? std::string(s) : "unknown GIF error " + std::to_string(code);
}

// Compares only as many of the four signature bytes as the data holds, so a two-byte file that
// matches the first two still counts as starting as a GIF. DecodeGif calls this only on non-empty
// data.
bool StartsAsGif(std::span<const std::uint8_t> bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size(), 4);
  return std::memcmp(bytes.data(), "GIF8", n) == 0;
}

GifResult Decode(Reader& reader, std::string name) {
  int err = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadBytes, &err));
  if (!gif) return Refuse("not a GIF (" + GifError(err) + ")");

  const int screen_w = gif->SWidth;
  const int screen_h = gif->SHeight;
  if (screen_w <= 0 || screen_h <= 0) return Refuse("the GIF has no size");
  // Checked from the header alone, before any pixel buffer exists, so the canvas allocated below
  // is never larger than the window.
  if (screen_w > kWindowWidth || screen_h > kWindowHeight) {
    return Refuse("the GIF is " + std::to_string(screen_w) + " x " + std::to_string(screen_h) +
                  " pixels, larger than the window");
  }

  // Walks the records up to the first image: extensions are read through and dropped, unknown
  // record types are skipped, and reaching the end first is a refusal.
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
      return Refuse("damaged GIF (" + GifError(gif->Error) + ")");
    }
    if (type == TERMINATE_RECORD_TYPE) return Refuse("the GIF holds no image");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) {
        return Refuse("damaged GIF (" + GifError(gif->Error) + ")");
      }
      while (ext) {
        if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) {
          return Refuse("damaged GIF (" + GifError(gif->Error) + ")");
        }
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;

    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
      return Refuse("damaged GIF (" + GifError(gif->Error) + ")");
    }
    const GifImageDesc& d = gif->Image;
    // The image must lie inside the canvas. For a 100 x 50 canvas, an image at Left 90 with Width
    // 20 is refused, since 90 + 20 = 110 > 100.
    if (d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0 || d.Left + d.Width > screen_w ||
        d.Top + d.Height > screen_h) {
      return Refuse("the GIF's image lies outside its own canvas");
    }
    // The image's own colour table wins over the file's global one.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0) return Refuse("the GIF has no colour table");

    std::vector<GifByteType> line(static_cast<std::size_t>(d.Width));
    // The part of the canvas the image does not cover stays white, like the items' backgrounds.
    std::vector<Pixel> px(static_cast<std::size_t>(screen_w) * screen_h, 0xFFFFFF);
    auto put_row = [&](int row) {
      Pixel* out = px.data() + static_cast<std::size_t>(d.Top + row) * screen_w + d.Left;
      for (int x = 0; x < d.Width; ++x) {
        const int i = line[static_cast<std::size_t>(x)];
        // An index past the end of the table draws black (0) instead of reading beyond Colors.
        if (i >= map->ColorCount) {
          out[x] = 0;
          continue;
        }
        const GifColorType c = map->Colors[i];
        out[x] = (Pixel{c.Red} << 16) | (Pixel{c.Green} << 8) | Pixel{c.Blue};
      }
    };
    auto read_row = [&](int row) {
      if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR) return false;
      put_row(row);
      return true;
    };
    if (d.Interlace) {
      // Interlaced rows arrive in four passes, and each row is put at its real place. For a height
      // of 10: pass 0 gives rows 0 and 8, pass 1 row 4, pass 2 rows 2 and 6, and pass 3 rows 1, 3,
      // 5, 7 and 9.
      static constexpr int kStart[] = {0, 4, 2, 1};
      static constexpr int kStep[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int row = kStart[pass]; row < d.Height; row += kStep[pass]) {
          if (!read_row(row)) return Refuse("truncated GIF (" + GifError(gif->Error) + ")");
        }
      }
    } else {
      for (int row = 0; row < d.Height; ++row) {
        if (!read_row(row)) return Refuse("truncated GIF (" + GifError(gif->Error) + ")");
      }
    }
    // Returns on the first image, so no later image or record is read.
    return GifResult{MakePicture(screen_w, screen_h, std::move(px), std::move(name)), {}};
  }
}

}  // namespace

GifResult DecodeGif(std::span<const std::uint8_t> bytes, std::string name) {
  // Refused before libgif or StartsAsGif touches a byte.
  if (bytes.empty()) return Refuse("the file is empty");
  Reader reader{bytes};
  GifResult r = Decode(reader, std::move(name));
  // libgif reports a file that ends early as whatever it was reading at the time ("not a GIF"
  // for a cut header); a file that starts as a GIF and ran out is simply cut short.
  if (!r.picture && reader.ran_out && StartsAsGif(bytes)) r.error = "the GIF is cut short";
  return r;
}

GifResult ReadGifFile(const std::filesystem::path& file, std::string name) {
  std::vector<std::uint8_t> bytes;
  // Any reason the read gives is passed on unchanged as the refusal.
  if (std::string why = ReadRunTimeFile(file, kMaxFileBytes, bytes); !why.empty()) {
    return Refuse(std::move(why));
  }
  return DecodeGif(bytes, std::move(name));
}

}  // namespace plontrik
