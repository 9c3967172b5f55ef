/*
 * Implements Host on the scheduler's virtual clock. PlayCue records each cue's name instead of
 * playing it, checks the file only the first time a name comes, and warns through WarnOnce.
 * Advance runs the due ticks up to the new time and stops early once the game has ended.
 * TakeSounds empties the record.
 */
#include "platform/headless/headless_host.h"

#include "platform/sdl/wav_check.h"

namespace plontrik {

HeadlessHost::HeadlessHost(std::filesystem::path app_path, std::uint64_t seed)
    : Host(std::move(app_path), seed) {}

void HeadlessHost::PlayCue(std::string_view game_path) {
  std::string key(game_path);
  sounds_.push_back(key);
  // Every start is recorded, but a name's file is checked only once.
  if (checked_[key]) return;
  checked_[key] = true;
  const auto file = AppFile(game_path);
  const std::string why = file ? WavProblem(*file) : "the path leaves the game's folder";
  if (!why.empty()) {
    WarnOnce(key, "cannot play sound " + (file ? file->string() : key) + ": " + why);
  }
}

void HeadlessHost::Randomize() { random().Randomize(scheduler().Now()); }

void HeadlessHost::Advance(std::int64_t ms) {
  scheduler().RunUntil(scheduler().Now() + ms, [this] { return Ended(); });
}

std::vector<std::string> HeadlessHost::TakeSounds() {
  std::vector<std::string> out;
  out.swap(sounds_);
  return out;
}

}  // namespace plontrik
