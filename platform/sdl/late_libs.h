#pragma once
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <string>

namespace plontrik {

// The sound and text libraries are loaded when first asked for, not at exec: with the forty
// or so libraries they bring (MIDI, codecs, glib) they cost some 30 ms before main, more than
// the window takes to open. A machine without one of them still plays: silently, or with
// empty labels.

// The sound library's calls the game makes.
struct MixerCalls {
  decltype(&Mix_OpenAudio) OpenAudio;
  decltype(&Mix_AllocateChannels) AllocateChannels;
  decltype(&Mix_LoadWAV) LoadWAV;
  decltype(&Mix_PlayChannel) PlayChannel;
  decltype(&Mix_HaltChannel) HaltChannel;
  decltype(&Mix_FreeChunk) FreeChunk;
  decltype(&Mix_CloseAudio) CloseAudio;
};

// The text library's calls the game makes.
struct TtfCalls {
  decltype(&TTF_Init) Init;
  decltype(&TTF_Quit) Quit;
  decltype(&TTF_OpenFontDPIRW) OpenFontDPIRW;
  decltype(&TTF_CloseFont) CloseFont;
  decltype(&TTF_RenderUTF8_Blended) RenderUTF8_Blended;
};

// Loads the library once, from any thread; nothing, and why in `why`, when it cannot be had.
const MixerCalls* Mixer(std::string* why = nullptr);
const TtfCalls* Ttf(std::string* why = nullptr);

}  // namespace plontrik
