/*
 * Finds the player's settings file from the environment, reads it within kMaxSettingsFileBytes,
 * and saves it through a temporary file that replaces the old one. SaveSettingsFile returns early
 * when nothing changed or the file is to be kept, follows a link to its target, lays the game's
 * changes over the file as it now reads, formats the text and hands it to ReplaceFile. ReplaceFile
 * creates the folder, removes temporaries of processes no longer running, then writes, syncs,
 * closes and renames its own temporary file, asking the optional fault hook before each step.
 */
#include "session/settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/os_files.h"
#include "platform/printable.h"

namespace plontrik {

// ---- The settings file ---------------------------------------------------------------------

std::optional<std::filesystem::path> SettingsFilePath(const char* xdg_config_home,
                                                      const char* home) {
  // Null, empty ("" has '\0' first) and relative values are all refused. Example: XDG_CONFIG_HOME
  // "cfg" and HOME "/home/u" give /home/u/.config/plontrik/settings.ini.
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

std::optional<std::filesystem::path> WindowsSettingsFilePath(
    const std::filesystem::path& app_data) {
  if (!app_data.is_absolute()) return std::nullopt;
  return app_data / "Plontrik" / "settings.ini";
}

std::optional<std::filesystem::path> PlayerSettingsFilePath() {
#ifdef _WIN32
  return WindowsSettingsFilePath(EnvironmentPath("APPDATA"));
#else
  return SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
#endif
}

Settings ReadSettingsFile(const std::filesystem::path& file, const SettingsWarning& warn) {
  const std::string where = Printable(file.string());
  std::vector<std::uint8_t> bytes;
  // The reader looks at what lies there before opening it, so a FIFO never blocks the game.
  std::string why = ReadRunTimeFile(file, kMaxSettingsFileBytes, bytes);
  // A missing file is the usual first run: empty settings and no warning.
  if (why == "no such file") return Settings();
  if (!why.empty()) {
    if (why == "the file is too large") {
      // With 64 * 1024 bytes the note reads "(more than 64 KiB)".
      why += " (more than " + std::to_string(kMaxSettingsFileBytes / 1024) + " KiB)";
    }
    if (warn) warn(where + ": " + why + "; the game's own settings are used and the file is kept");
    // Unreadable settings make a later save take the kept path instead of writing over this file.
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
      return "cannot write the temporary file";
    case SaveStep::kSync:
      return "cannot get the temporary file onto the disk";
    case SaveStep::kRename:
      return "cannot put the temporary file in its place";
  }
  // Reached only for a value outside the named steps.
  return "cannot save";
}

// `.settings.ini.PROCESS.tmp`: two programs saving at once each write their own.
std::string TemporaryPrefix(const std::filesystem::path& file) {
  // Appended rather than `"." + name`, which GCC 12 at -O3 takes for an overlapping copy.
  std::string prefix = ".";
  prefix += file.filename().string();
  prefix += '.';
  return prefix;
}

std::filesystem::path TemporaryName(const std::filesystem::path& file) {
  // Example: ".settings.ini.1234.tmp" in the settings file's own folder, so the rename moves it
  // within one directory.
  return file.parent_path() / (TemporaryPrefix(file) + std::to_string(ThisProcess()) + ".tmp");
}

// A game killed part-way through a save leaves its temporary file: the next save takes it
// away, unless the program it is named for is still running (and saving).
void RemoveLeftTemporaries(const std::filesystem::path& file) {
  const std::string prefix = TemporaryPrefix(file);
  std::error_code ec;
  std::filesystem::directory_iterator it(file.parent_path(), ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The name must start with the prefix, end in ".tmp" and have at least one character between
    // them.
    if (name.size() <= prefix.size() + 4 || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0) {
      continue;
    }
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    // At most 19 digits keeps stoull within 64 bits (19 nines is below 2^64), so it cannot throw
    // out of range.
    if (digits.size() > 19 || digits.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    if (!ProcessRunning(std::stoull(digits))) RemoveFile(it->path());
  }
}

}  // namespace

std::optional<FailedStep> ReplaceFile(const std::filesystem::path& file, std::string_view text,
                                      const SaveFault& fault) {
  const std::filesystem::path temp = TemporaryName(file);
  File out;
  const auto fail = [&](SaveStep step, int error) {
    out.Close();
    // At kFolder and kOpen this call has no temporary file of its own to remove; `out` is closed
    // first in every case.
    if (step > SaveStep::kOpen) RemoveFile(temp);
    return FailedStep{step, error};
  };
  // A nonzero value from the hook makes that step fail with it before the real step runs.
  const auto faulty = [&](SaveStep step) { return fault ? fault(step) : 0; };

  std::error_code ec;
  if (const int e = faulty(SaveStep::kFolder)) return fail(SaveStep::kFolder, e);
  // An existing folder is no error; ec is set only on a real failure.
  if (std::filesystem::create_directories(file.parent_path(), ec); ec) {
    return fail(SaveStep::kFolder, ec.value());
  }
  // Done once the folder surely exists and before this process creates its own temporary file.
  RemoveLeftTemporaries(file);
  if (const int e = faulty(SaveStep::kOpen)) return fail(SaveStep::kOpen, e);
  out = CreateTemporaryFile(temp);
  if (!out.IsOpen()) return fail(SaveStep::kOpen, errno);
  // The player's own permissions on the old file are kept.
  CopyPermissions(file, out.fd());
  if (const int e = faulty(SaveStep::kWrite)) return fail(SaveStep::kWrite, e);
  if (const int e = out.WriteAll(text)) return fail(SaveStep::kWrite, e);
  if (const int e = faulty(SaveStep::kSync)) return fail(SaveStep::kSync, e);
  if (const int e = SyncFile(out.fd())) return fail(SaveStep::kSync, e);
  // A failing close counts as the sync step, as SaveStep::kSync covers both.
  if (const int e = out.Close()) return fail(SaveStep::kSync, e);
  if (const int e = faulty(SaveStep::kRename)) return fail(SaveStep::kRename, e);
  if (const int e = PutInPlace(temp, file)) return fail(SaveStep::kRename, e);
  return std::nullopt;
}

std::string SaveStepWords(SaveStep step) { return StepWords(step); }

SaveResult SaveSettingsFile(Settings& settings, const std::filesystem::path& given,
                            const SettingsWarning& warn, const SaveFault& fault) {
  if (!settings.Changed()) return SaveResult::kUnchanged;
  const std::string where = Printable(given.string());
  // The warning depends on FirstToldKept, so the kept file is named once however often saving is
  // tried.
  const auto kept = [&] {
    if (settings.FirstToldKept() && warn) {
      warn(where +
           ": the changed settings are not saved, so as not to write over a file the game "
           "could not read");
    }
    return SaveResult::kKept;
  };
  if (settings.Unread()) return kept();
  // A settings file that is a link to one kept elsewhere stays a link.
  std::error_code ec;
  std::filesystem::path file = given;
  // Resolving the link makes the rename replace its target and keeps the link itself; on an error
  // the given path is used, and messages name the given path throughout.
  if (std::filesystem::is_symlink(given, ec)) {
    file = std::filesystem::weakly_canonical(given, ec);
    if (ec) file = given;
  }

  // The player may have edited the file while the game ran: what the game changed goes on
  // top of the file as it is now, so the player's edits stay too.
  std::vector<std::uint8_t> bytes;
  // A file removed since it was read is no error: bytes stay empty and Reread gets empty text.
  if (FileProblem(file) != "no such file") {
    if (std::string why = ReadRunTimeFile(file, kMaxSettingsFileBytes, bytes); !why.empty()) {
      if (warn) warn(where + ": " + why);
      // Marked unread so later saves return kept at once without reading the file again.
      settings.MarkUnread();
      return kept();
    }
  }
  settings.Reread(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                  file.string(), warn);
  // Laid over the file as it now is, the settings can have nothing left to write, and then the
  // file is not touched.
  if (!settings.Changed()) return SaveResult::kUnchanged;
  const std::string text = settings.Format();
  if (const auto failed = ReplaceFile(file, text, fault)) {
    if (warn) {
      warn(where + ": " + StepWords(failed->step) + " (" + std::strerror(failed->error) + ")");
    }
    return SaveResult::kFailed;
  }
  // Only a successful replace reaches Stored; every failure returns before it.
  settings.Stored(text);
  return SaveResult::kWritten;
}

}  // namespace plontrik
