#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/window_client.h"
#include "session/input_router.h"

namespace plontrik {

// A host on virtual time with no window and no sound device. It plays no sound but checks
// each cue's file as the window does and keeps a list of the cues started, for scripts and
// tests. Its input goes through the same router as the window's, so a test that presses keys,
// pauses, loses the focus or pulls out a controller on virtual time runs the players' code.
class HeadlessHost : public Host, private InputHost {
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

  // The player's input, as the window hands it on; keys reach `client` once it is set.
  InputRouter& router() { return router_; }
  const InputRouter& router() const { return router_; }
  void SetClient(WindowClient* client) { router_.SetClient(client); }
  // The panels' language, for the design pictures and the answer key alike; before the game
  // is made.
  void UseLanguage(Language language) {
    SetLanguage(language);
    router_.SetLanguage(language);
  }
  // The pause as P gives it in the window: no timer ticks while paused, and the game's time
  // goes on from where it stood.
  void TogglePause() { router_.TogglePause(PauseCause::kKeyboard); }
  bool Paused() const { return scheduler().Paused(); }
  // What the program's keys asked of the window since the last call.
  std::vector<ProgramAction> TakeProgramActions();

  // The cues started since the last call, as the game named them.
  std::vector<std::string> TakeSounds();
  const std::vector<std::string>& PeekSounds() const { return sounds_; }

 private:
  void PauseChanged(bool paused) override { scheduler().SetPaused(paused); }
  void Program(ProgramAction action) override { program_actions_.push_back(action); }

  std::vector<std::string> sounds_;
  std::vector<ProgramAction> program_actions_;
  InputRouter router_{*this};
  // Virtual time spent paused.
  std::int64_t paused_ms_ = 0;
};

}  // namespace plontrik
