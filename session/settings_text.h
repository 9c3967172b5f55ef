#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plontrik {

// Where the settings say what went wrong: one line, without the program's name, as the host's
// warning sink takes it ("FILE:LINE: what"). WarnOnStderr puts "plontrik: " before it.
using SettingsWarning = std::function<void(const std::string&)>;
void WarnOnStderr(const std::string& line);

// Checks a value as the player wrote it. Puts the form the game keeps and writes back in
// `normal` and returns nothing, or returns why the value is refused, in words that follow
// "KEY: " ("'9' is not a whole number from 1 to 8").
using SettingCheck = std::string (*)(std::string_view value, std::string& normal);

// One key the settings file knows. A new key is one row in the table (settings.cpp), and a
// new kind of value one SettingCheck beside it.
struct SettingKey {
  std::string_view name;
  std::string_view what;  // one line for the player, written as a comment above the key
  SettingCheck check;
};

// The known keys, in the order the file lists them.
std::span<const SettingKey> KnownSettings();
const SettingKey* FindSetting(std::string_view name);

// Declared here for the save below, which marks in the settings that it has said once why it
// keeps a file.
enum class SaveStep;
enum class SaveResult;
using SaveFault = std::function<int(SaveStep)>;

// The settings as text: `key = value` lines, no file and no I/O, so any store can hold them.
// Values are kept as strings in their checked form; a key that is not set is the game's own
// choice.
class Settings {
 public:
  // Nothing set.
  Settings() = default;
  // Nothing set, read from a source that could not be read at all: never to be written over.
  static Settings Unreadable();

  // Reads settings text. Every line the game cannot use is named once through `warn` as
  // "SOURCE:LINE: what" and left out; the rest is used. A UTF-8 byte-order mark and Windows
  // line ends are accepted; blank lines and lines starting with '#' or ';' are comments.
  static Settings Parse(std::string_view text, std::string_view source,
                        const SettingsWarning& warn);
  // The text to store: the text read, line for line as it stood, with the values changed since
  // on the lines of their keys; a key set that had no line comes at the end, below a comment
  // saying what it does. Lines the game cannot use stay as they are, so that a newer version's
  // keys outlive a save by an older one. Text with no lines starts with one saying what the
  // file is.
  std::string Format() const;

  std::optional<std::string> Get(std::string_view key) const;
  std::optional<int> Int(std::string_view key) const;    // a whole-number key that is set
  std::optional<bool> Bool(std::string_view key) const;  // a yes/no key that is set
  // Sets a known key to a value that passes its check; returns why not, or nothing.
  std::string Set(std::string_view key, std::string_view value);

  // Whether any value differs from what was read (set and set back is no change).
  bool Changed() const { return values_ != read_; }
  // Whether every line of what the settings were read from was used.
  bool ReadWhole() const { return read_whole_; }
  // Whether the source could not be read at all: such a source is never written over.
  bool Unread() const { return unread_; }

  // Lines the game cannot use are named up to this many times per text; after that one line
  // says how many more there were, so a file of garbage does not flood the terminal.
  static constexpr int kMaxNamedLines = 20;

 private:
  friend SaveResult SaveSettingsFile(Settings&, const std::filesystem::path&,
                                     const SettingsWarning&, const SaveFault&);

  // A line as it was read, without its line end. The line a key's value was taken from belongs
  // to that key, and so does, when no line gave the key a value, the first line that names it:
  // a value the game sets is written there.
  struct Line {
    std::string text;
    std::string_view end;  // "\r\n", "\n", or nothing for a last line that had none
    std::string_view key;
    std::optional<std::string> value;  // what the line gave its key, as checked
  };

  std::vector<Line> lines_;
  // The file's own line end, that of its first line: a line the game writes gets it, so a file
  // kept with Windows line ends does not end up with both kinds.
  std::string_view end_ = "\n";
  std::map<std::string, std::string, std::less<>> values_;
  std::map<std::string, std::string, std::less<>> read_;
  std::string read_text_;  // what was read, or last stored, to tell when it changed under us
  bool read_whole_ = true;
  bool unread_ = false;
  bool said_kept_ = false;
};

// ---- The settings file ---------------------------------------------------------------------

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

// Stores the settings in `file` when they changed since they were read, through a temporary
// file in the same folder that is synced and renamed over the old one: at any moment the file
// is either the old one or the new one. When the file changed since it was read (the player
// edited it while the game ran), the game's changes are put on top of it as it is now; one
// that can no longer be read is kept as it is. A failure removes the temporary file. `fault`,
// for tests, is asked before each step; an errno value other than 0 makes that step fail with
// it.
SaveResult SaveSettingsFile(Settings& settings, const std::filesystem::path& file,
                            const SettingsWarning& warn, const SaveFault& fault = {});

}  // namespace plontrik
