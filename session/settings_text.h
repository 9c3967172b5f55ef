#pragma once
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

  // For a store that keeps the text (the settings file). The text as it stands in the store
  // now, read again: when it differs from what was read, what this program changed goes on top
  // of it, so changes someone else made to the store meanwhile are kept too.
  void Reread(std::string_view now, std::string_view source, const SettingsWarning& warn);
  // The store could no longer be read: it is never written over.
  void MarkUnread() { unread_ = true; }
  // `text`, what Format gave, is now in the store: nothing has changed since.
  void Stored(std::string text);
  // True the first time only: the store says once why it keeps changes it cannot write.
  bool FirstToldKept() { return !std::exchange(said_kept_, true); }

  // Lines the game cannot use are named up to this many times per text; after that one line
  // says how many more there were, so a file of garbage does not flood the terminal.
  static constexpr int kMaxNamedLines = 20;

 private:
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

}  // namespace plontrik
