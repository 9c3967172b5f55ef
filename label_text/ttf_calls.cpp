#include "label_text/ttf_calls.h"

#include <optional>

#include "platform/late_library.h"

namespace plontrik {

const TtfCalls* Ttf(std::string* why) {
  // A function's static is set up once, whichever thread asks first. The text library first:
  // it brings SDL with it, so SDL is then only found again, never loaded twice.
  static LateLibrary ttf("libSDL2_ttf-2.0.so.0");
  static LateLibrary sdl("libSDL2-2.0.so.0");
  static std::string error;
  static const std::optional<TtfCalls> calls = []() -> std::optional<TtfCalls> {
    TtfCalls c{};
    if (!ttf.handle || !sdl.handle) {
      error = !ttf.handle ? ttf.error : sdl.error;
      return std::nullopt;
    }
    bool ok = ttf.Get(c.Init, "TTF_Init") && ttf.Get(c.Quit, "TTF_Quit") &&
              ttf.Get(c.OpenFontDPIRW, "TTF_OpenFontDPIRW") &&
              ttf.Get(c.CloseFont, "TTF_CloseFont") &&
              ttf.Get(c.RenderUTF8_Blended, "TTF_RenderUTF8_Blended");
    if (!ok) {
      error = ttf.error;
      return std::nullopt;
    }
    ok = sdl.Get(c.GetError, "SDL_GetError") && sdl.Get(c.RWFromConstMem, "SDL_RWFromConstMem") &&
         sdl.Get(c.ConvertSurfaceFormat, "SDL_ConvertSurfaceFormat") &&
         sdl.Get(c.FreeSurface, "SDL_FreeSurface");
    if (!ok) {
      error = sdl.error;
      return std::nullopt;
    }
    return c;
  }();
  return LateCalls(calls, error, why);
}

}  // namespace plontrik
