#include "platform/sdl/wav_check.h"

#include <SDL.h>

#include <system_error>

namespace plontrik {

std::string WavProblem(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return "no such file";
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &buf, &len)) return SDL_GetError();
  SDL_FreeWAV(buf);
  if (len == 0) return "the sound is empty";
  return {};
}

}  // namespace plontrik
