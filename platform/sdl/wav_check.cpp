#include "platform/sdl/wav_check.h"

#include <SDL.h>

#include <system_error>

namespace plontrik {

std::string WavProblem(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return "no such file";
  // A file cut short is refused rather than played up to the cut: a half sound is a damaged
  // file, and the player should hear about it once instead of wondering.
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &buf, &len)) return SDL_GetError();
  SDL_FreeWAV(buf);
  if (len == 0) return "the sound is empty";
  return {};
}

}  // namespace plontrik
