/*
 * Loads the sound and text libraries with dlopen on first request and fills a table of their calls
 * with dlsym. Mixer and Ttf keep their Library and table in function statics, so loading and
 * lookups happen once and every later call gets the same table or the same failure. Answer turns
 * the optional table into a pointer and copies out the recorded reason only on failure.
 */
#include "platform/sdl/late_libs.h"

#include <dlfcn.h>

#include <optional>

namespace plontrik {

namespace {

// A library opened for good, and why it could not be.
struct Library {
  void* handle = nullptr;
  std::string error;
  explicit Library(const char* soname) {
    handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* e = ::dlerror();
      // dlerror can give null, so the fallback still names the library.
      error = e ? e : std::string("cannot load ") + soname;
    }
  }
  // Fills `fn` with the named call; false (and why) when the library lacks it.
  template <typename Fn>
  bool Get(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(::dlsym(handle, name));
    // The && chains below stop at the first missing call, so error names that one.
    if (!fn) error = std::string(name) + " is missing from the library";
    return fn != nullptr;
  }
};

template <typename Calls>
const Calls* Answer(const std::optional<Calls>& calls, const std::string& error, std::string* why) {
  // On success `why` is left as the caller had it.
  if (!calls && why) *why = error;
  return calls ? &*calls : nullptr;
}

}  // namespace

const MixerCalls* Mixer(std::string* why) {
  // A function's static is set up once, whichever thread asks first.
  static Library lib("libSDL2_mixer-2.0.so.0");
  static const std::optional<MixerCalls> calls = []() -> std::optional<MixerCalls> {
    MixerCalls c{};
    // No handle: lib.error already holds the reason, and no lookup is tried.
    if (!lib.handle) return std::nullopt;
    const bool ok =
        lib.Get(c.OpenAudio, "Mix_OpenAudio") &&
        lib.Get(c.AllocateChannels, "Mix_AllocateChannels") && lib.Get(c.LoadWAV, "Mix_LoadWAV") &&
        lib.Get(c.PlayChannel, "Mix_PlayChannel") && lib.Get(c.HaltChannel, "Mix_HaltChannel") &&
        lib.Get(c.FreeChunk, "Mix_FreeChunk") && lib.Get(c.CloseAudio, "Mix_CloseAudio");
    if (!ok) return std::nullopt;
    return c;
  }();
  return Answer(calls, lib.error, why);
}

const TtfCalls* Ttf(std::string* why) {
  static Library lib("libSDL2_ttf-2.0.so.0");
  static const std::optional<TtfCalls> calls = []() -> std::optional<TtfCalls> {
    TtfCalls c{};
    if (!lib.handle) return std::nullopt;
    const bool ok = lib.Get(c.Init, "TTF_Init") && lib.Get(c.Quit, "TTF_Quit") &&
                    lib.Get(c.OpenFontDPIRW, "TTF_OpenFontDPIRW") &&
                    lib.Get(c.CloseFont, "TTF_CloseFont") &&
                    lib.Get(c.RenderUTF8_Blended, "TTF_RenderUTF8_Blended");
    if (!ok) return std::nullopt;
    return c;
  }();
  return Answer(calls, lib.error, why);
}

}  // namespace plontrik
