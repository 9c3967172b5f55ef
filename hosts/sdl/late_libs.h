#pragma once
#include <SDL_mixer.h>

#include <string>

namespace plontrik {

// The sound library is loaded when first asked for, not at exec: with the forty or so
// libraries it brings (MIDI, codecs, glib) it costs some 30 ms before main, more than the
// window takes to open. A machine without it still plays, silently. The text library is
// loaded the same way, by the label text (label_text/).

// The sound library's calls the game makes.
struct MixerCalls {
  decltype(&Mix_OpenAudio) OpenAudio;
  decltype(&Mix_AllocateChannels) AllocateChannels;
  decltype(&Mix_LoadWAV) LoadWAV;
  decltype(&Mix_PlayChannel) PlayChannel;
  decltype(&Mix_HaltChannel) HaltChannel;
  decltype(&Mix_Volume) Volume;
  decltype(&Mix_Playing) Playing;
  decltype(&Mix_GetChunk) GetChunk;
  decltype(&Mix_FreeChunk) FreeChunk;
  decltype(&Mix_CloseAudio) CloseAudio;
};

// Loads the library once, from any thread; nothing, and why in `why`, when it cannot be had.
const MixerCalls* Mixer(std::string* why = nullptr);

}  // namespace plontrik
