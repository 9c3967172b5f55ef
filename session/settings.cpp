#include "session/settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <limits>

#include "platform/files.h"
#include "platform/language.h"
#include "platform/printable.h"
#include "session/key_names.h"

namespace plontrik {

namespace {

// ---- Kinds of value ------------------------------------------------------------------------

std::string Quoted(std::string_view value) { return QuotedPrintable(value, 60); }

// Controller mappings are the device library's words: the host that knows them hands in their
// check before the file is read.
SettingCheck device_controller_mapping = nullptr;

std::string CheckControllerMapping(std::string_view value, std::string& normal) {
  if (device_controller_mapping) return device_controller_mapping(value, normal);
  normal = std::string(value);
  return {};
}

std::string CheckWholeNumberIn(std::string_view value, int lo, int hi, std::string& normal) {
  const std::string refused = Quoted(value) + " is not a whole number from " + std::to_string(lo) +
                              " to " + std::to_string(hi);
  std::size_t first = 0;
  while (first + 1 < value.size() && value[first] == '0') ++first;  // "02" is 2
  const std::string_view digits = value.substr(first);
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

template <int Lo, int Hi>
std::string WholeNumber(std::string_view value, std::string& normal) {
  return CheckWholeNumberIn(value, Lo, Hi, normal);
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The window's scale: a number, or "auto" for the largest that fits the screen.
std::string ScaleValue(std::string_view value, std::string& normal) {
  if (SameLetters(value, "auto")) {
    normal = "auto";
    return {};
  }
  return CheckWholeNumberIn(value, 1, 8, normal);
}

// yes/no, and the words other programs' settings files use for the same.
std::string YesNo(std::string_view value, std::string& normal) {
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
     ScaleValue},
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
    // The player's own keys and controllers (platform/sdl/gamepads.cpp). The original keys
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

constexpr std::string_view kHeader =
    "# Plontrik's settings, kept by the game: key = value lines; lines starting with # or ; are "
    "comments.";

std::string CommentOf(const SettingKey& key) { return "# " + std::string(key.what); }

// A line of the game's own writing, which Format writes afresh.
bool IsOwnComment(std::string_view line) {
  if (line == kHeader) return true;
  for (const SettingKey& key : kKeys) {
    if (line == CommentOf(key)) return true;
  }
  return false;
}

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Text is printable UTF-8 and tabs: anything else is a file that is not a settings file, or
// was damaged.
bool IsText(std::string_view line) {
  std::string spaced(line);
  for (char& c : spaced) {
    if (c == '\t') c = ' ';
  }
  return Printable(spaced, std::numeric_limits<std::size_t>::max()) == spaced;
}

}  // namespace

void WarnOnStderr(const std::string& line) { std::cerr << "plontrik: " << line << std::endl; }

void SetDeviceNameChecks(SettingCheck controller_mapping) {
  device_controller_mapping = controller_mapping;
}

std::span<const SettingKey> KnownSettings() { return kKeys; }

const SettingKey* FindSetting(std::string_view name) {
  for (const SettingKey& key : kKeys) {
    if (SameLetters(key.name, name)) return &key;
  }
  return nullptr;
}

// ---- Settings as text ----------------------------------------------------------------------

Settings Settings::Unreadable() {
  Settings s;
  s.read_whole_ = false;
  return s;
}

Settings Settings::Parse(std::string_view text, std::string_view source,
                         const SettingsWarning& warn) {
  Settings s;
  const std::string where = Printable(source);
  int named = 0;
  int unnamed = 0;
  const auto bad = [&](int line, const std::string& what) {
    s.read_whole_ = false;
    if (named == kMaxNamedLines) {
      ++unnamed;
      return;
    }
    ++named;
    if (warn) warn(where + ":" + std::to_string(line) + ": " + what);
  };

  s.read_text_ = text;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::map<std::string, int, std::less<>> line_of;  // the line each key was taken from
  std::vector<std::string> pending_notes;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);

    if (line.size() > kMaxLineBytes) {
      bad(number, "the line is too long (more than " + std::to_string(kMaxLineBytes) + " bytes)");
      continue;
    }
    if (!IsText(line)) {
      bad(number, "not text (control bytes or bytes that are not UTF-8)");
      continue;
    }
    line = Trim(line);
    if (line.empty()) continue;
    if (line.front() == '#' || line.front() == ';') {
      if (!IsOwnComment(line)) pending_notes.emplace_back(line);
      continue;
    }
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
    std::string normal;
    if (std::string why = key->check(value, normal); !why.empty()) {
      bad(number, std::string(key->name) + ": " + why);
      continue;
    }
    line_of.emplace(key->name, number);
    s.values_.emplace(key->name, std::move(normal));
    if (!pending_notes.empty()) s.notes_[std::string(key->name)] = std::move(pending_notes);
    pending_notes.clear();
  }
  if (unnamed > 0 && warn) {
    warn(where + ": " + std::to_string(unnamed) + " more line" + (unnamed == 1 ? "" : "s") +
         " the game cannot use");
  }
  s.tail_notes_ = std::move(pending_notes);
  s.read_ = s.values_;
  return s;
}

std::string Settings::Format() const {
  std::string out(kHeader);
  out += '\n';
  std::vector<std::string> tail;
  for (const SettingKey& key : kKeys) {
    const auto value = values_.find(key.name);
    const auto notes = notes_.find(key.name);
    if (value == values_.end()) {
      if (notes != notes_.end())
        tail.insert(tail.end(), notes->second.begin(), notes->second.end());
      continue;
    }
    out += '\n';
    if (notes != notes_.end()) {
      for (const std::string& note : notes->second) out += note + '\n';
    }
    out += CommentOf(key) + '\n';
    out += std::string(key.name) + " = " + value->second + '\n';
  }
  tail.insert(tail.end(), tail_notes_.begin(), tail_notes_.end());
  if (!tail.empty()) {
    out += '\n';
    for (const std::string& note : tail) out += note + '\n';
  }
  return out;
}

std::optional<std::string> Settings::Get(std::string_view key) const {
  const SettingKey* known = FindSetting(key);
  if (known == nullptr) return std::nullopt;
  const auto it = values_.find(known->name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<int> Settings::Int(std::string_view key) const {
  const std::optional<std::string> value = Get(key);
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
  if (value == "yes") return true;
  if (value == "no") return false;
  return std::nullopt;
}

std::string Settings::Set(std::string_view key, std::string_view value) {
  const SettingKey* known = FindSetting(key);
  if (known == nullptr) return "unknown key " + Quoted(key);
  std::string normal;
  if (std::string why = known->check(value, normal); !why.empty()) {
    return std::string(known->name) + ": " + why;
  }
  values_[std::string(known->name)] = std::move(normal);
  return {};
}

void Settings::Unset(std::string_view key) {
  if (const SettingKey* known = FindSetting(key)) values_.erase(std::string(known->name));
}

// ---- The settings file ---------------------------------------------------------------------

std::optional<std::filesystem::path> SettingsFilePath(const char* xdg_config_home,
                                                      const char* home) {
  const auto absolute = [](const char* dir) { return dir != nullptr && dir[0] == '/'; };
  std::filesystem::path config;
  if (absolute(xdg_config_home)) {
    config = xdg_config_home;
  } else if (absolute(home)) {
    config = std::filesystem::path(home) / ".config";
  } else {
    return std::nullopt;
  }
  return config / "plontrik" / "settings.ini";
}

Settings ReadSettingsFile(const std::filesystem::path& file, const SettingsWarning& warn) {
  const std::string where = Printable(file.string());
  std::vector<std::uint8_t> bytes;
  // The reader looks at what lies there before opening it, so a FIFO never blocks the game.
  std::string why = ReadRunTimeFile(file, kMaxSettingsFileBytes, bytes);
  if (why == "no such file") return Settings();
  if (!why.empty()) {
    if (why == "the file is too large") {
      why += " (more than " + std::to_string(kMaxSettingsFileBytes / 1024) + " KiB)";
    }
    if (warn) warn(where + ": " + why + "; the game's own settings are used and the file is kept");
    return Settings::Unreadable();
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return Settings::Parse(text, file.string(), warn);
}

namespace {

std::string StepWords(SaveStep step) {
  switch (step) {
    case SaveStep::kFolder:
      return "cannot create its folder";
    case SaveStep::kOpen:
      return "cannot create a temporary file beside it";
    case SaveStep::kWrite:
    case SaveStep::kWriteRest:
      return "cannot write the temporary file";
    case SaveStep::kSync:
    case SaveStep::kClose:
      return "cannot get the temporary file onto the disk";
    case SaveStep::kRename:
      return "cannot put the temporary file in its place";
    case SaveStep::kSyncFolder:
      return "saved, but cannot make sure the folder reached the disk";
  }
  return "cannot save";
}

// Creates `dir` and the folders above it that are missing, the new ones for this user alone.
bool MakeFolders(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path p = dir; !p.empty() && p != p.root_path(); p = p.parent_path()) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
      }
      break;
    }
    if (errno != ENOENT) return false;
    missing.push_back(p);
  }
  for (auto p = missing.rbegin(); p != missing.rend(); ++p) {
    if (::mkdir(p->c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

constexpr std::string_view kTempSuffix = ".tmp";

// ".settings.ini.PID.tmp": hidden, and tied to the process writing it.
std::filesystem::path TempFileFor(const std::filesystem::path& file, long pid) {
  return file.parent_path() /
         ("." + file.filename().string() + "." + std::to_string(pid) + std::string(kTempSuffix));
}

// A game killed part-way through a save leaves its temporary file behind; the next save
// removes those whose process is gone.
void RemoveLeftovers(const std::filesystem::path& file) {
  const std::string prefix = "." + file.filename().string() + ".";
  DIR* dir = ::opendir(file.parent_path().c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || !name.ends_with(kTempSuffix)) continue;
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - kTempSuffix.size());
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
      continue;
    }
    const long pid = std::stol(std::string(digits));
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace

SaveResult SaveSettingsFile(Settings& settings, const std::filesystem::path& given,
                            const SettingsWarning& warn, const SaveFault& fault) {
  if (!settings.Changed()) return SaveResult::kUnchanged;
  const std::string where = Printable(given.string());
  const auto kept = [&] {
    if (!settings.said_kept_ && warn) {
      warn(where +
           ": the changed settings are not saved, so as not to write over a file the game "
           "could not read whole");
    }
    settings.said_kept_ = true;
    return SaveResult::kKept;
  };
  if (!settings.ReadWhole()) return kept();
  // A settings file that is a link to one kept elsewhere stays a link.
  std::error_code ec;
  std::filesystem::path file = given;
  if (std::filesystem::is_symlink(given, ec)) {
    file = std::filesystem::weakly_canonical(given, ec);
    if (ec) file = given;
  }

  // The player may have edited the file while the game ran: what the game changed goes on
  // top of the file as it is now, so the player's edits stay too.
  std::vector<std::uint8_t> bytes;
  if (FileProblem(file) != "no such file") {
    if (std::string why = ReadRunTimeFile(file, kMaxSettingsFileBytes, bytes); !why.empty()) {
      if (warn) warn(where + ": " + why);
      settings.read_whole_ = false;
      return kept();
    }
  }
  if (const std::string_view now(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      now != settings.read_text_) {
    Settings fresh = Settings::Parse(now, file.string(), warn);
    if (!fresh.ReadWhole()) {
      settings.read_whole_ = false;
      return kept();
    }
    for (const SettingKey& key : KnownSettings()) {
      const auto was = settings.read_.find(key.name);
      const auto is = settings.values_.find(key.name);
      const bool had = was != settings.read_.end();
      const bool has = is != settings.values_.end();
      if (had == has && (!has || was->second == is->second)) continue;
      if (has) {
        fresh.values_[std::string(key.name)] = is->second;
      } else {
        fresh.values_.erase(std::string(key.name));
      }
    }
    fresh.said_kept_ = settings.said_kept_;
    settings = std::move(fresh);
    if (!settings.Changed()) return SaveResult::kUnchanged;
  }
  const std::string text = settings.Format();
  const std::filesystem::path temp = TempFileFor(file, ::getpid());
  int fd = -1;
  const auto fail = [&](SaveStep step, int error) {
    if (fd >= 0) ::close(fd);
    if (step >= SaveStep::kOpen && step < SaveStep::kSyncFolder) ::unlink(temp.c_str());
    if (warn) warn(where + ": " + StepWords(step) + " (" + std::strerror(error) + ")");
    return step == SaveStep::kSyncFolder ? SaveResult::kWritten : SaveResult::kFailed;
  };
  const auto faulty = [&](SaveStep step) { return fault ? fault(step) : 0; };

  if (const int e = faulty(SaveStep::kFolder)) return fail(SaveStep::kFolder, e);
  if (!MakeFolders(file.parent_path())) return fail(SaveStep::kFolder, errno);

  RemoveLeftovers(file);
  if (const int e = faulty(SaveStep::kOpen)) return fail(SaveStep::kOpen, e);
  ::unlink(temp.c_str());  // ours from before, if this process was ever interrupted
  fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return fail(SaveStep::kOpen, errno);
  // The player's own permissions on the old file are kept.
  if (struct stat st{}; ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    ::fchmod(fd, st.st_mode & 0777);
  }

  const std::size_t half = text.size() / 2;
  if (const int e = faulty(SaveStep::kWrite)) return fail(SaveStep::kWrite, e);
  if (!WriteAll(fd, text.data(), half)) return fail(SaveStep::kWrite, errno);
  if (const int e = faulty(SaveStep::kWriteRest)) return fail(SaveStep::kWriteRest, e);
  if (!WriteAll(fd, text.data() + half, text.size() - half)) {
    return fail(SaveStep::kWriteRest, errno);
  }
  if (const int e = faulty(SaveStep::kSync)) return fail(SaveStep::kSync, e);
  if (::fsync(fd) != 0) return fail(SaveStep::kSync, errno);
  if (const int e = faulty(SaveStep::kClose)) return fail(SaveStep::kClose, e);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail(SaveStep::kClose, errno);
  if (const int e = faulty(SaveStep::kRename)) return fail(SaveStep::kRename, e);
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail(SaveStep::kRename, errno);
  settings.MarkStored();
  settings.read_text_ = text;

  if (const int e = faulty(SaveStep::kSyncFolder)) return fail(SaveStep::kSyncFolder, e);
  const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return fail(SaveStep::kSyncFolder, errno);
  const bool synced = ::fsync(dir) == 0;
  const int sync_error = errno;
  ::close(dir);
  if (!synced) return fail(SaveStep::kSyncFolder, sync_error);
  return SaveResult::kWritten;
}

}  // namespace plontrik
