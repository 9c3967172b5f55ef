#pragma once
#include <fstream>
#include <map>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace plontrik {

class Host;

// The window's sound: the cues through SDL_mixer on one channel, each checked and loaded once
// and held in memory. With PLONTRIK_CUE_LOG=FILE each cue started is written to FILE with what
// the mixer then sounds, for the tests.
class SdlAudio {
 public:
  explicit SdlAudio(Host& host);
  ~SdlAudio() { Close(); }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the sound device, once; a machine without one plays silently, says so in one line,
  // and the sound library's own complaints stay quiet. Needs no window.
  void Open();
  bool HasAudio() const { return audio_; }
  // Loads a cue ahead of play, so that its first use costs no disk read.
  void Load(std::string_view game_path) {
    if (audio_) Chunk(game_path);
  }
  // Starts a cue at `volume` percent, cutting off the one still playing; a missing one just
  // stops it. At 0 no cue starts at all.
  void Play(std::string_view game_path, int volume);
  // Stops the sound and lets the device go (before SDL itself goes).
  void Close();

 private:
  Mix_Chunk* Chunk(std::string_view game_path);

  Host& host_;
  bool tried_ = false;
  bool audio_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  // Where started cues are written when a test asks, with what the mixer then sounds: the cue
  // started, and the one it cut off.
  std::ofstream cue_log_;
  std::string cue_sounding_;
};

}  // namespace plontrik
