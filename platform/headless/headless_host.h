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

  // Moves virtual time on by ms, running every tick that falls due, in order. Paused, only the
  // host's clock moves: the game's time stands.
  void Advance(std::int64_t ms);
  // The game's time: the scheduler's clock, which skips every pause.
  std::int64_t Now() const { return scheduler().Now(); }
  // The host's own clock, pauses included (the wall clock of the window).
  std::int64_t ClockNow() const { return scheduler().Now() + paused_ms_; }

  // The pause as the window keeps it (SdlHost::TogglePause), for tests on virtual time: no
  // timer ticks while paused, and the game's time goes on from where it stood.
  void TogglePause() { scheduler().SetPaused(!Paused()); }
  bool Paused() const { return scheduler().Paused(); }

  // The cues started since the last call, as the game named them.
  std::vector<std::string> TakeSounds();
  const std::vector<std::string>& PeekSounds() const { return sounds_; }

 private:
  std::vector<std::string> sounds_;
  // Virtual time spent paused.
  std::int64_t paused_ms_ = 0;
};

}  // namespace plontrik
