#include "hosts/headless/headless_host.h"

namespace plontrik {

HeadlessHost::HeadlessHost(std::filesystem::path app_path, std::uint64_t seed)
    : Host(std::move(app_path), seed) {}

void HeadlessHost::PlayCue(std::string_view game_path) {
  sounds_.emplace_back(game_path);
  CueFile(game_path);
}

void HeadlessHost::Randomize() { random().Randomize(scheduler().Now()); }

void HeadlessHost::Advance(std::int64_t ms) {
  // Paused, the scheduler runs nothing and its clock stands, as under the window's loop; only
  // the host's clock moves on.
  if (Paused()) paused_ms_ += ms;
  scheduler().RunUntil(scheduler().Now() + ms, [this] { return Ended(); });
}

std::vector<std::string> HeadlessHost::TakeSounds() {
  std::vector<std::string> out;
  out.swap(sounds_);
  return out;
}

std::vector<ProgramAction> HeadlessHost::TakeProgramActions() {
  std::vector<ProgramAction> out;
  out.swap(program_actions_);
  return out;
}

}  // namespace plontrik
