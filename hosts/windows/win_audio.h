#pragma once
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace plontrik {

class Host;

// The Windows window's sound: each cue checked once, held in memory and started with
// PlaySound, which plays one at a time. With PLONTRIK_CUE_LOG=FILE each cue started is written
// to FILE with its time on the scheduler's clock (and its volume below 100 %): wine has no
// sound device to prove it.
class WinAudio {
 public:
  explicit WinAudio(Host& host);
  ~WinAudio();
  WinAudio(const WinAudio&) = delete;
  WinAudio& operator=(const WinAudio&) = delete;

  // Reads a cue ahead of play, so that its first use costs no disk read.
  void Load(std::string_view game_path) { Bytes(game_path); }
  // Starts a cue at `volume` percent, cutting off the one still playing; a missing one just
  // stops it, and at 0 nothing starts.
  void Play(std::string_view game_path, int volume);

 private:
  // The cue's file as read, nothing when it cannot be played.
  const std::vector<std::uint8_t>* Bytes(std::string_view game_path);

  Host& host_;
  std::map<std::string, std::vector<std::uint8_t>> cues_;
  // PlaySound plays a sound as it is: below full volume, a copy with its samples scaled, made
  // once for each cue and volume and kept while the volume stays.
  std::map<std::string, std::vector<std::uint8_t>> scaled_;
  int scaled_volume_ = 100;
  std::ofstream cue_log_;
};

}  // namespace plontrik
