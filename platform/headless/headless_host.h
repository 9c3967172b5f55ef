#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"

namespace plontrik {

// A host on virtual time with no window and no sound device. It plays no sound but checks
// each cue's file as the window does and keeps a list of the cues started, for scripts and
// tests.
class HeadlessHost : public Host {
 public:
  HeadlessHost(std::filesystem::path app_path, std::uint64_t seed);

  void PlayCue(std::string_view game_path) override;
  // The clock that re-seeds the random source is the virtual one.
  void Randomize() override;

  // Moves virtual time on by ms, running every tick that falls due, in order.
  void Advance(std::int64_t ms);
  std::int64_t Now() const { return scheduler().Now(); }

  // The cues started since the last call, as the game named them.
  std::vector<std::string> TakeSounds();
  const std::vector<std::string>& PeekSounds() const { return sounds_; }

 private:
  std::vector<std::string> sounds_;
};

}  // namespace plontrik
