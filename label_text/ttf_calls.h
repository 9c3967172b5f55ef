#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

namespace plontrik {

// The text library's calls the label text makes, and the few of SDL's it needs beside them.
// Both are loaded when the first caption is drawn, not at exec: the text library brings some
// forty libraries with it, and a program that draws no text (plontrik-sim without `shot`)
// should not pay for them, nor need SDL at all. In the window SDL is loaded already and the
// same copy answers. A machine without the text library still plays, with empty labels.
struct TtfCalls {
  decltype(&TTF_Init) Init;
  decltype(&TTF_Quit) Quit;
  decltype(&TTF_OpenFontDPIRW) OpenFontDPIRW;
  decltype(&TTF_CloseFont) CloseFont;
  decltype(&TTF_RenderUTF8_Blended) RenderUTF8_Blended;
  decltype(&SDL_GetError) GetError;
  decltype(&SDL_RWFromConstMem) RWFromConstMem;
  decltype(&SDL_ConvertSurfaceFormat) ConvertSurfaceFormat;
  decltype(&SDL_FreeSurface) FreeSurface;
};

// Loads the libraries once, from any thread; nothing, and why in `why`, when they cannot be
// had.
const TtfCalls* Ttf(std::string* why = nullptr);

}  // namespace plontrik
