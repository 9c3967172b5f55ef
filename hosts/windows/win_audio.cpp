#include "hosts/windows/win_audio.h"

#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "hosts/windows/win32.h"
#include "platform/host.h"
#include "platform/printable.h"
#include "platform/wav.h"

namespace plontrik {

WinAudio::WinAudio(Host& host) : host_(host) {
  if (const char* log = std::getenv("PLONTRIK_CUE_LOG"); log && *log) {
    cue_log_.open(std::filesystem::u8path(log), std::ios::app);
  }
}

WinAudio::~WinAudio() { PlaySoundW(nullptr, nullptr, 0); }

const std::vector<std::uint8_t>* WinAudio::Bytes(std::string_view game_path) {
  const std::string key(game_path);
  auto it = cues_.find(key);
  if (it == cues_.end()) {
    std::vector<std::uint8_t> bytes;
    // The same check as every host's, so all refuse the same files in the same words; the
    // checked file is then held in memory, so a cue in play reads no disk.
    if (auto file = host_.CueFile(game_path)) {
      std::ifstream in(*file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (!in.good() && !in.eof()) bytes.clear();
      if (bytes.empty()) {
        const std::u8string name = file->u8string();
        host_.WarnOnce(key,
                       "cannot play sound " +
                           Printable({reinterpret_cast<const char*>(name.data()), name.size()}));
      }
    }
    it = cues_.emplace(key, std::move(bytes)).first;
  }
  return it->second.empty() ? nullptr : &it->second;
}

void WinAudio::Play(std::string_view game_path, int volume) {
  if (volume <= 0) return;
  const std::vector<std::uint8_t>* bytes = Bytes(game_path);
  if (bytes && volume < 100) {
    if (volume != scaled_volume_) {
      scaled_.clear();
      scaled_volume_ = volume;
    }
    auto it = scaled_.find(std::string(game_path));
    if (it == scaled_.end()) {
      it = scaled_.emplace(std::string(game_path), WavAtVolume(*bytes, volume)).first;
    }
    bytes = &it->second;
  }
  // A new cue cuts off the one still playing (PlaySound plays one at a time), and a missing
  // one just stops it.
  if (bytes) {
    PlaySoundW(reinterpret_cast<LPCWSTR>(bytes->data()), nullptr,
               SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
  } else {
    PlaySoundW(nullptr, nullptr, 0);
  }
  if (cue_log_.is_open() && bytes) {
    cue_log_ << host_.scheduler().Now() << ' ' << game_path;
    if (volume < 100) cue_log_ << " volume " << volume;
    cue_log_ << std::endl;
  }
}

}  // namespace plontrik
