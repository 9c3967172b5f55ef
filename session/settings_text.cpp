/*
 * Checks and keeps the game's settings as `key = value` text, with no file access of its own. A
 * table pairs each known key with a check function that either refuses a value with a reason or
 * gives the normal form kept in the settings. Parse keeps every line as read, including comments
 * and refused lines, and notes which line owns which key. Format writes those lines back,
 * rewriting only lines whose key's value changed and appending keys that own no line. Set changes
 * only the values, and Reread lays this program's changes over a newer text of the store.
 */
#include "session/settings_text.h"

#include <iostream>
#include <limits>

#include "platform/language.h"
#include "platform/printable.h"
#include "session/controller_mapping.h"
#include "session/key_names.h"

namespace plontrik {

namespace {

// ---- Kinds of value ------------------------------------------------------------------------

std::string Quoted(std::string_view value) { return QuotedPrintable(value, 60); }

// Either refuses with the sentence built up front, or writes the number without leading zeros into
// `normal`. For 1 to 8, "007" skips two zeros, reads 7 and stores "7". "0" keeps its single digit
// because the zero loop stops one before the end. "-3", "" and "1.5" are refused.
std::string CheckWholeNumberIn(std::string_view value, int lo, int hi, std::string& normal) {
  const std::string refused = Quoted(value) + " is not a whole number from " + std::to_string(lo) +
                              " to " + std::to_string(hi);
  std::size_t first = 0;
  while (first + 1 < value.size() && value[first] == '0') ++first;  // "02" is 2
  const std::string_view digits = value.substr(first);
  // At most six digits keeps `n` at or below 999999, so the loop cannot overflow an int whatever
  // `hi` is.
  if (digits.empty() || digits.size() > 6) return refused;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return refused;
    n = n * 10 + (c - '0');
  }
  if (n < lo || n > hi) return refused;
  normal = std::to_string(n);
  return {};
}

// yes/no, and the words other programs' settings files use for the same.
std::string YesNo(std::string_view value, std::string& normal) {
  // Every accepted word is stored as "yes" or "no", which are the only two strings Bool
  // recognises.
  for (const char* yes : {"yes", "true", "on", "1"}) {
    if (SameLetters(value, yes)) {
      normal = "yes";
      return {};
    }
  }
  for (const char* no : {"no", "false", "off", "0"}) {
    if (SameLetters(value, no)) {
      normal = "no";
      return {};
    }
  }
  return Quoted(value) + " is neither yes nor no";
}

// The window's size: "auto" is the largest that fits the screen, as when the key is not set.
std::string Scale(std::string_view value, std::string& normal) {
  // "auto" is kept as a word, so Int("scale") gives nothing for it, just as when the key is not
  // set.
  if (SameLetters(value, "auto")) {
    normal = "auto";
    return {};
  }
  return CheckWholeNumberIn(value, 1, 8, normal);
}

std::string Volume(std::string_view value, std::string& normal) {
  return CheckWholeNumberIn(value, 0, 100, normal);
}

// Once ParseLanguage accepts the value, it is kept exactly as written.
std::string CheckLanguage(std::string_view value, std::string& normal) {
  if (!ParseLanguage(value)) return Quoted(value) + " is neither da (Danish) nor en (English)";
  normal = std::string(value);
  return {};
}

// ---- The known keys ------------------------------------------------------------------------

constexpr SettingKey kKeys[] = {
    {"scale",
     "The window's size: each pixel of the yard as an N x N block, N from 1 to 8 (not set: the "
     "largest that fits the screen).",
     Scale},
    {"fullscreen", "Start in fullscreen: yes or no (Alt+Enter and F11 switch it in the game).",
     YesNo},
    {"fit",
     "In fullscreen, fill the screen's height instead of keeping whole-number pixel blocks: yes "
     "or no.",
     YesNo},
    {"language",
     "The panels' language: da (Danish) or en (English, where Y answers yes as J does); not "
     "set: da.",
     CheckLanguage},
    {"pause_on_focus_loss",
     "Pause a shift when the window loses the focus: yes or no (P or the Pause key resumes).",
     YesNo},
    {"sound", "Play the game's sounds: yes or no.", YesNo},
    {"volume", "The sounds' volume in percent, 0 to 100 (not set: 100).", Volume},
    {"best_shifts",
     "Keep the ten best shifts, each with its recording, in best_shifts.txt beside this file: "
     "yes or no (not set: yes while this file is there).",
     YesNo},
    // The player's own keys and controllers (hosts/sdl/gamepads.cpp). The original keys
    // always work as well.
    {"left", "Keys of your own that walk left, named as SDL names them, e.g. A, Keypad 4.",
     CheckKeyNames},
    {"right", "Keys of your own that walk right, e.g. D.", CheckKeyNames},
    {"drop",
     "Keys of your own that let go of the part and, like a controller's A button, take every "
     "panel (Space, Enter, J), e.g. Left Shift.",
     CheckKeyNames},
    {"up", "Keys of your own for Up on the shift-length panel, e.g. W.", CheckKeyNames},
    {"down", "Keys of your own for Down on the shift-length panel, e.g. S.", CheckKeyNames},
    {"yes", "Keys of your own for J (play again) on the closing panel.", CheckKeyNames},
    {"no", "Keys of your own for N (quit) on the closing panel.", CheckKeyNames},
    {"controller_mapping",
     "A controller mapping in SDL's format (GUID,name,a:b0,...) for a controller SDL does not "
     "know; more in controller_mapping_2 to _4.",
     CheckControllerMapping},
    {"controller_mapping_2", "Another controller mapping.", CheckControllerMapping},
    {"controller_mapping_3", "Another controller mapping.", CheckControllerMapping},
    {"controller_mapping_4", "Another controller mapping.", CheckControllerMapping},
};

// Format writes this only when nothing was read, as the first line of a new text.
constexpr std::string_view kHeader =
    "# Plontrik's settings, kept by the game: key = value lines; lines starting with # or ; are "
    "comments.";

std::string CommentOf(const SettingKey& key) { return "# " + std::string(key.what); }

// Only spaces and tabs are trimmed; Parse has already removed a line's CR.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Text is printable UTF-8 and tabs: anything else is a file that is not a settings file, or
// was damaged.
bool IsText(std::string_view line) {
  // Tabs are turned into spaces so that they pass. The line is text when Printable, with no length
  // limit, returns it unchanged.
  std::string spaced(line);
  for (char& c : spaced) {
    if (c == '\t') c = ' ';
  }
  return Printable(spaced, std::numeric_limits<std::size_t>::max()) == spaced;
}

}  // namespace

void WarnOnStderr(const std::string& line) { std::cerr << "plontrik: " << line << std::endl; }

std::span<const SettingKey> KnownSettings() { return kKeys; }

// The returned pointer is into the static table, so its name view stays valid for the whole
// program. Parse and Format store those views as keys.
const SettingKey* FindSetting(std::string_view name) {
  for (const SettingKey& key : kKeys) {
    if (SameLetters(key.name, name)) return &key;
  }
  return nullptr;
}

// ---- Settings as text ----------------------------------------------------------------------

Settings Settings::Unreadable() {
  Settings s;
  s.unread_ = true;
  return s;
}

Settings Settings::Parse(std::string_view text, std::string_view source,
                         const SettingsWarning& warn) {
  Settings s;
  const std::string where = Printable(source);
  int named = 0;
  int unnamed = 0;
  // Every refused line marks the text as not read whole. The first kMaxNamedLines lines get a
  // warning and the rest are only counted: with 25 refused lines, 20 are named and the summary
  // after the loop says "5 more lines".
  const auto bad = [&](int line, const std::string& what) {
    s.read_whole_ = false;
    if (named == kMaxNamedLines) {
      ++unnamed;
      return;
    }
    ++named;
    // `warn` may be empty, and then lines are refused silently.
    if (warn) warn(where + ":" + std::to_string(line) + ": " + what);
  };

  // Kept so that Reread can see whether the store's text changed since.
  s.read_text_ = text;
  std::map<std::string_view, int> line_of;  // the line each key's value was taken from
  // The first line that named each known key and got as far as its check, even if the check
  // refused it; emplace keeps the earliest.
  std::map<std::string_view, std::size_t> first_naming;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    // Every line is kept, comments and refused lines included, so Format can write the text back
    // as it stood. With no newline left, substr takes the rest.
    Line& kept = s.lines_.emplace_back(Line{std::string(text.substr(0, end)), {}, {}, {}});
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // A last line cut short after its CR had a CR LF too.
    if (kept.text.ends_with('\r')) {
      kept.text.pop_back();
      kept.end = "\r\n";
    } else if (end != std::string_view::npos) {
      kept.end = "\n";
    }
    // The text's line end is taken from the first line only. A one-line text without an end keeps
    // the default "\n".
    if (number == 1 && !kept.end.empty()) s.end_ = kept.end;
    std::string_view line = kept.text;
    // The byte-order mark is dropped from the view only, so kept.text still holds it and Format
    // writes it back.
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);

    if (!IsText(line)) {
      bad(number, "not text (control bytes or bytes that are not UTF-8)");
      continue;
    }
    line = Trim(line);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    // The first '=' splits the line, so "a = b=c" gives key "a" and value "b=c".
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      bad(number, "no '=' in " + Quoted(line) + " (a setting is a line key = value)");
      continue;
    }
    const std::string_view name = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    const SettingKey* key = FindSetting(name);
    if (key == nullptr) {
      bad(number, name.empty() ? std::string("no key before '='") : "unknown key " + Quoted(name));
      continue;
    }
    if (const auto seen = line_of.find(key->name); seen != line_of.end()) {
      bad(number,
          std::string(key->name) + " again (line " + std::to_string(seen->second) + " is used)");
      continue;
    }
    const std::size_t index = s.lines_.size() - 1;
    first_naming.emplace(key->name, index);
    std::string normal;
    if (std::string why = key->check(value, normal); !why.empty()) {
      bad(number, std::string(key->name) + ": " + why);
      continue;
    }
    // From here the line owns the key, and its checked value lets Format tell whether the value
    // has changed since.
    line_of.emplace(key->name, number);
    s.values_.emplace(key->name, normal);
    kept.key = key->name;
    kept.value = std::move(normal);
  }
  // A key refused on every line that names it: a value the game sets goes on the first.
  for (const auto& [name, index] : first_naming) {
    // The line's value stays empty, so Format rewrites it only if the key gets a value; otherwise
    // its text goes out as it stood.
    if (!line_of.contains(name)) s.lines_[index].key = name;
  }
  if (unnamed > 0 && warn) {
    warn(where + ": " + std::to_string(unnamed) + " more line" + (unnamed == 1 ? "" : "s") +
         " the game cannot use");
  }
  // The snapshot that Changed compares against.
  s.read_ = s.values_;
  return s;
}

std::string Settings::Format() const {
  std::string out;
  // With nothing read, the header opens the text.
  if (lines_.empty()) {
    out += kHeader;
    out += end_;
  }
  for (const Line& line : lines_) {
    const auto value = line.key.empty() ? values_.end() : values_.find(line.key);
    // A line whose key is not set, or whose value is still what the line gave, is written
    // unchanged, spacing and all. A changed value replaces the whole line with `key = value`.
    if (value == values_.end() || value->second == line.value) {
      out += line.text;
    } else {
      out += std::string(line.key) + " = " + value->second;
    }
    // A last line that had no end gets the text's own end, so the output always ends with a line
    // end.
    out += line.end.empty() ? end_ : line.end;
  }
  // Keys that are set but own no line follow in table order, each after a blank line and its
  // comment. For example, volume set to 50 adds end_, "# The sounds' volume…", end_, "volume =
  // 50", end_.
  for (const SettingKey& key : kKeys) {
    const auto value = values_.find(key.name);
    if (value == values_.end()) continue;
    if (std::any_of(lines_.begin(), lines_.end(),
                    [&](const Line& line) { return line.key == key.name; })) {
      continue;
    }
    out += std::string(end_) + CommentOf(key) + std::string(end_) + std::string(key.name) + " = " +
           value->second + std::string(end_);
  }
  return out;
}

// Looks the name up through FindSetting, so the stored entry is found under the table's spelling
// of the key.
std::optional<std::string> Settings::Get(std::string_view key) const {
  const SettingKey* known = FindSetting(key);
  if (known == nullptr) return std::nullopt;
  const auto it = values_.find(known->name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<int> Settings::Int(std::string_view key) const {
  const std::optional<std::string> value = Get(key);
  // Only plain digits count as a number, and nine digits at most fit in an int; a stored word like
  // "auto" gives nothing.
  if (!value || value->empty() || value->size() > 9) return std::nullopt;
  int n = 0;
  for (const char c : *value) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<bool> Settings::Bool(std::string_view key) const {
  const std::optional<std::string> value = Get(key);
  // Compares with the normal forms that YesNo stores; a key with another kind of value gives
  // nothing.
  if (value == "yes") return true;
  if (value == "no") return false;
  return std::nullopt;
}

// Only values_ changes here; Format later finds the line the key owns, or appends one.
std::string Settings::Set(std::string_view key, std::string_view value) {
  const SettingKey* known = FindSetting(key);
  if (known == nullptr) return "unknown key " + Quoted(key);
  // What the file could not hold as one line of text could not be read back.
  if (!IsText(value)) return std::string(known->name) + ": " + Quoted(value) + " is not text";
  std::string normal;
  if (std::string why = known->check(value, normal); !why.empty()) {
    return std::string(known->name) + ": " + why;
  }
  // Stored under the table's name rather than `key` as passed, so every spelling lands on the same
  // entry.
  values_[std::string(known->name)] = std::move(normal);
  return {};
}

void Settings::Reread(std::string_view now, std::string_view source, const SettingsWarning& warn) {
  // Unchanged text needs no merging, which also covers a call right after Stored.
  if (now == read_text_) return;
  Settings fresh = Parse(now, source, warn);
  for (const auto& [key, value] : values_) {
    const auto was = read_.find(key);
    // Only values this program set since the last read or store are laid over the fresh text. If
    // volume = 50 was read, this program set 70, and the store now says 30, the result is 70. A
    // key this program left alone takes whatever the store now says.
    if (was == read_.end() || was->second != value) fresh.values_[key] = value;
  }
  // Carried over so the note about kept changes is still given only once.
  fresh.said_kept_ = said_kept_;
  *this = std::move(fresh);
}

void Settings::Stored(std::string text) {
  // What was written counts as read, so Changed is false and a Reread of the same text does
  // nothing.
  read_ = values_;
  read_text_ = std::move(text);
}

}  // namespace plontrik
