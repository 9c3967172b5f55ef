#pragma once
// The settings file: where it lies, reading it, and saving it so that a save cut short leaves
// the old file or the new one. The text it holds is session/settings_text.h.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "session/settings_text.h"

namespace plontrik {

// Where the settings file lies, from the values of XDG_CONFIG_HOME and HOME (null when unset):
// $XDG_CONFIG_HOME/plontrik/settings.ini, or $HOME/.config/plontrik/settings.ini when
// XDG_CONFIG_HOME is unset, empty or relative. Nothing when neither is an absolute path: the
// game then plays with its own choices and writes nothing.
std::optional<std::filesystem::path> SettingsFilePath(const char* xdg_config_home,
                                                      const char* home);

// Where the settings file lies on Windows: Plontrik\settings.ini in the player's roaming
// application data, the folder %APPDATA% names. Nothing when that is not an absolute path.
std::optional<std::filesystem::path> WindowsSettingsFilePath(const std::filesystem::path& app_data);

// The settings file of the player running the game, by the rule of the system it runs on, from
// the environment.
std::optional<std::filesystem::path> PlayerSettingsFilePath();

// Settings files larger than this are not read (nor written over).
constexpr std::uintmax_t kMaxSettingsFileBytes = 64 * 1024;

// Reads the settings file. A missing file is no settings, silently; one that cannot be read
// (not a plain file, unreadable, too large, a read error) is named once and gives no settings,
// marked never to be written over.
Settings ReadSettingsFile(const std::filesystem::path& file, const SettingsWarning& warn);

// The steps of a save, in order; a test can make any of them fail.
enum class SaveStep {
  kFolder,  // create the folder (and those above it) when missing
  kOpen,    // create the temporary file beside the settings file
  kWrite,   // write it
  kSync,    // fsync and close it
  kRename,  // rename it over the settings file
};
enum class SaveResult {
  kUnchanged,  // nothing changed since the settings were read: nothing written
  kKept,       // the file could not be read and is left as it is (said once)
  kWritten,    // the file now holds the settings
  kFailed,     // a step failed (said, with the reason); the old file is as it was
};
using SaveFault = std::function<int(SaveStep)>;

// Puts `text` in the place of `file` as the settings file is saved: through a temporary file
// beside it, named for the program, synced and renamed over the old one, so that at any moment
// the file is the old one or the new one. The step that failed and its errno, or nothing.
struct FailedStep {
  SaveStep step;
  int error;
};
std::optional<FailedStep> ReplaceFile(const std::filesystem::path& file, std::string_view text,
                                      const SaveFault& fault = {});
// What a failed step could not do, in a few words ("cannot write the temporary file").
std::string SaveStepWords(SaveStep step);

// Stores the settings in `file` when they changed since they were read, through a temporary
// file in the same folder that is synced and renamed over the old one: at any moment the file
// is either the old one or the new one. The temporary file is named for the program, so two
// games saving at once do not write into one; those that killed games left are removed. When
// the file changed since it was read (the player edited it while the game ran), the game's
// changes are put on top of it as it is now; one that can no longer be read is kept as it is.
// A failure removes the temporary file. `fault`, for tests, is asked before each step; an errno
// value other than 0 makes that step fail with it.
SaveResult SaveSettingsFile(Settings& settings, const std::filesystem::path& file,
                            const SettingsWarning& warn, const SaveFault& fault = {});

}  // namespace plontrik
