// Feeds the bytes to the settings parser as a settings file, and checks the round trips the
// game relies on when it saves: what Format writes of what was read reads back to the same
// values and writes the same text again, and the game's own changes read back as made,
// whatever else the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "session/settings_text.h"

namespace {

// The values of `a` and `b` are the same for every key.
bool SameValues(const plontrik::Settings& a, const plontrik::Settings& b) {
  for (const plontrik::SettingKey& key : plontrik::KnownSettings()) {
    if (a.Get(key.name) != b.Get(key.name)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  plontrik::Settings read = plontrik::Settings::Parse(text, "fuzz", {});
  const std::string written = read.Format();
  const plontrik::Settings again = plontrik::Settings::Parse(written, "fuzz", {});
  if (!SameValues(read, again) || again.Format() != written) std::abort();

  // A value as the game keeps it passes its own check unchanged: setting it is no change.
  for (const plontrik::SettingKey& key : plontrik::KnownSettings()) {
    if (const auto value = read.Get(key.name)) {
      if (!read.Set(key.name, *value).empty()) std::abort();
    }
  }
  if (read.Changed()) std::abort();

  // What the window's keys change, and a key of the player's own.
  plontrik::Settings changed = read;
  if (!changed.Set("scale", "3").empty() || !changed.Set("fullscreen", "yes").empty() ||
      !changed.Set("left", "a, keypad 4").empty()) {
    std::abort();
  }
  const plontrik::Settings saved = plontrik::Settings::Parse(changed.Format(), "fuzz", {});
  if (!SameValues(changed, saved)) std::abort();
  return 0;
}
