#include "hosts/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "hosts/sdl/late_libs.h"
#include "platform/host.h"
#include "platform/printable.h"

namespace plontrik {

namespace {

// ALSA prints its own complaints on stderr while a machine without a sound card is searched
// for one: eight lines at every start, on top of the game's one. Its error handler is set to
// say nothing while the device opens, and put back afterwards. The library is reached the way
// SDL reaches it, by its shared name at run time, so the game neither links nor needs ALSA.
class QuietAlsa {
 public:
  QuietAlsa() {
    lib_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib_) set_ = reinterpret_cast<SetHandler>(dlsym(lib_, "snd_lib_error_set_handler"));
    if (set_) set_(&Silent);
  }
  ~QuietAlsa() {
    if (set_) set_(nullptr);
    if (lib_) dlclose(lib_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  static void Silent(const char*, int, const char*, int, const char*, ...) {}
  void* lib_ = nullptr;
  SetHandler set_ = nullptr;
};

}  // namespace

SdlAudio::SdlAudio(Host& host) : host_(host) {
  // A sound file cut short is refused and named, rather than played up to the cut.
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
  if (const char* log = std::getenv("PLONTRIK_CUE_LOG"); log && *log) {
    cue_log_.open(log, std::ios::app);
  }
}

void SdlAudio::Open() {
  if (tried_) return;
  tried_ = true;
  std::string why;
  const MixerCalls* mix = Mixer(&why);
  if (!mix) {
    host_.WarnOnce("audio", "no sound: " + why);
    return;
  }
  const QuietAlsa quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    host_.WarnOnce("audio", std::string("no sound: ") + SDL_GetError());
    return;
  }
  if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
    mix->AllocateChannels(1);
    audio_ = true;
    return;
  }
  // A machine without sound plays silently. The subsystem goes too: it would otherwise keep a
  // thread looking for sound cards every second for the rest of the game.
  host_.WarnOnce("audio", std::string("no sound: ") + SDL_GetError());
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Close() {
  if (!audio_) return;
  audio_ = false;
  const MixerCalls* mix = Mixer();
  mix->HaltChannel(-1);
  for (auto& [path, chunk] : chunks_) {
    if (chunk) mix->FreeChunk(chunk);
  }
  chunks_.clear();
  mix->CloseAudio();
}

Mix_Chunk* SdlAudio::Chunk(std::string_view game_path) {
  const std::string key(game_path);
  auto it = chunks_.find(key);
  if (it == chunks_.end()) {
    Mix_Chunk* chunk = nullptr;
    // The same check as every host's first, so all refuse the same files in the same words;
    // the mixer's own word is only for what passes it and still cannot be played.
    if (auto file = host_.CueFile(game_path)) {
      chunk = Mixer()->LoadWAV(file->c_str());
      if (!chunk) {
        host_.WarnOnce(key,
                       "cannot play sound " + Printable(file->string()) + ": " + SDL_GetError());
      }
    }
    it = chunks_.emplace(key, chunk).first;
  }
  return it->second;
}

void SdlAudio::Play(std::string_view game_path, int volume) {
  if (!audio_ || volume == 0) return;
  Mix_Chunk* chunk = Chunk(game_path);
  const MixerCalls* mix = Mixer();
  const bool cutting = cue_log_.is_open() && mix->Playing(0);
  // One channel: a new cue cuts off the one still playing, and a missing one just stops it.
  mix->HaltChannel(0);
  if (chunk) {
    mix->Volume(0, (volume * MIX_MAX_VOLUME + 50) / 100);
    mix->PlayChannel(0, chunk, 0);
  }
  if (!cue_log_.is_open() || !chunk) return;
  // What the mixer says, not what was asked of it: the cue sounding on the one channel and
  // nothing else, and the one it stopped.
  cue_log_ << host_.scheduler().Now() << ' ' << game_path;
  if (!mix->Playing(0) || mix->GetChunk(0) != chunk) {
    cue_log_ << " silent";
  } else if (const int voices = mix->Playing(-1); voices != 1) {
    cue_log_ << " voices " << voices;
  }
  if (cutting) cue_log_ << " cut " << cue_sounding_;
  // Below full volume, the channel's as the mixer has it (0 to 128).
  if (volume < 100) cue_log_ << " volume " << mix->Volume(0, -1);
  cue_log_ << std::endl;
  cue_sounding_ = game_path;
}

}  // namespace plontrik
