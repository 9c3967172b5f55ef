#include "platform/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace plontrik {

namespace {

constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int n) {
  auto* r = static_cast<Reader*>(gif->UserData);
  const std::size_t left = r->bytes.size() - r->at;
  const std::size_t take = std::min<std::size_t>(left, static_cast<std::size_t>(std::max(n, 0)));
  if (take > 0) std::memcpy(out, r->bytes.data() + r->at, take);
  r->at += take;
  return static_cast<int>(take);
}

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

}  // namespace

GifResult DecodeGif(std::span<const std::uint8_t> bytes, std::string name) {
  Reader reader{bytes};
  int err = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadBytes, &err));
  if (!gif) return Refuse("not a GIF (" + GifError(err) + ")");

  const int screen_w = gif->SWidth;
  const int screen_h = gif->SHeight;
  if (screen_w <= 0 || screen_h <= 0) return Refuse("the GIF has no size");
  if (screen_w > kWindowWidth || screen_h > kWindowHeight) {
    return Refuse("the GIF is " + std::to_string(screen_w) + " x " + std::to_string(screen_h) +
                  " pixels, larger than the window");
  }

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
    if (d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0 || d.Left + d.Width > screen_w ||
        d.Top + d.Height > screen_h) {
      return Refuse("the GIF's image lies outside its own canvas");
    }
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0) return Refuse("the GIF has no colour table");

    std::vector<GifByteType> line(static_cast<std::size_t>(d.Width));
    // The part of the canvas the image does not cover stays white, like the items' backgrounds.
    std::vector<Pixel> px(static_cast<std::size_t>(screen_w) * screen_h, 0xFFFFFF);
    auto put_row = [&](int row) {
      Pixel* out = px.data() + static_cast<std::size_t>(d.Top + row) * screen_w + d.Left;
      for (int x = 0; x < d.Width; ++x) {
        const int i = line[static_cast<std::size_t>(x)];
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
    return GifResult{MakePicture(screen_w, screen_h, std::move(px), std::move(name)), {}};
  }
}

GifResult ReadGifFile(const std::filesystem::path& file, std::string name) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return Refuse("no such file");
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return Refuse("cannot read it (" + ec.message() + ")");
  if (size > kMaxFileBytes) return Refuse("the file is too large for a picture");
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return Refuse("cannot read it");
  }
  return DecodeGif(bytes, std::move(name));
}

}  // namespace plontrik
