/*
 * Loads SDL_mixer at run time on the first call, looks up the ten calls the sound code uses, and
 * returns the table or nothing. The library and the table are function statics, so the lookup
 * happens once and every later call gets the same result.
 */
#include "hosts/sdl/late_libs.h"

#include <optional>

#include "platform/late_library.h"

namespace plontrik {

const MixerCalls* Mixer(std::string* why) {
  // A function's static is set up once, whichever thread asks first.
  static LateLibrary lib("libSDL2_mixer-2.0.so.0");
  // A single missing symbol turns the whole table into nothing, so no caller ever sees a table
  // that is only partly filled.
  static const std::optional<MixerCalls> calls = []() -> std::optional<MixerCalls> {
    MixerCalls c{};
    if (!lib.handle) return std::nullopt;
    const bool ok =
        lib.Get(c.OpenAudio, "Mix_OpenAudio") &&
        lib.Get(c.AllocateChannels, "Mix_AllocateChannels") && lib.Get(c.LoadWAV, "Mix_LoadWAV") &&
        lib.Get(c.PlayChannel, "Mix_PlayChannel") && lib.Get(c.HaltChannel, "Mix_HaltChannel") &&
        lib.Get(c.Volume, "Mix_Volume") && lib.Get(c.Playing, "Mix_Playing") &&
        lib.Get(c.GetChunk, "Mix_GetChunk") && lib.Get(c.FreeChunk, "Mix_FreeChunk") &&
        lib.Get(c.CloseAudio, "Mix_CloseAudio");
    if (!ok) return std::nullopt;
    return c;
  }();
  return LateCalls(calls, lib.error, why);
}

}  // namespace plontrik
