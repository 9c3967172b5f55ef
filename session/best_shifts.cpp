/*
 * Keeps the player's ten best shifts in a text file. FormatBestShifts and ParseBestShifts turn the
 * list into that text and back, and PlaceBestShift finds a new entry's rank. BestShifts owns the
 * file: Load reads it, and a damaged file is renamed aside rather than overwritten. Enter takes a
 * lock file, reads the list again, writes the recording under a new name, replaces the list file
 * and then deletes the recordings of shifts that fell off. BestShiftKeeper is shown the game by
 * the window hosts and calls Enter once for each closing panel.
 */
#include "session/best_shifts.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "game/frm_game.h"
#include "platform/files.h"
#include "platform/os_files.h"
#include "platform/printable.h"
#include "session/settings.h"

namespace plontrik {

namespace {

// Written as the file's first line; the parser skips it like any line starting with '#'.
constexpr std::string_view kHeader =
    "# Plontrik's best shifts, kept by the game: kroner, minutes, date (UTC), recording";
// A list larger than this was not written by the game.
constexpr std::uintmax_t kMaxListBytes = 16 * 1024;
// How long a program waits for another one to finish entering its shift.
constexpr int kLockTries = 300;
// 300 tries of 10 ms give roughly three seconds of waiting before Enter gives up.
constexpr auto kLockWait = std::chrono::milliseconds(10);

// Takes the whole text as one non-negative decimal: "42x" fails because from_chars stops before
// the x.
template <typename T>
std::optional<T> Number(std::string_view s) {
  T v{};
  // At most twelve characters keep an int64 far from overflow; for int, a value too large comes
  // back from from_chars as an error.
  if (s.empty() || s.size() > 12) return std::nullopt;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // For signed types from_chars accepts a leading minus, so v < 0 refuses it; the parser deals
  // with a score's sign itself.
  if (ec != std::errc{} || end != s.data() + s.size() || v < 0) return std::nullopt;
  return v;
}

// Checks only the shape: four digits, a dash, two digits, a dash, two digits; month and day are
// not range-checked.
bool IsDate(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i != 4 && i != 7 && (s[i] < '0' || s[i] > '9')) return false;
  }
  return true;
}

// A recording's name is the game's own: letters, digits, '-', '_' and '.', never a path.
bool IsRecordingName(std::string_view s) {
  // A leading dot refuses "." and ".."; with no slash or backslash allowed, the name cannot point
  // outside the recordings folder.
  if (s.empty() || s.size() > 64 || s.front() == '.') return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '_' || c == '.';
  });
}

// A strict order on score alone, so upper_bound with it puts an equal score after those already
// there.
bool Before(const BestShift& a, const BestShift& b) { return a.score > b.score; }

// A lock file beside the list while a program enters its shift, holding its process number so
// that one a killed program left is taken over.
class ListLock {
 public:
  explicit ListLock(std::filesystem::path file) : file_(std::move(file)) {}
  // Only a lock this object took is removed, so a Take that failed never deletes another program's
  // lock.
  ~ListLock() {
    if (held_) RemoveFile(file_);
  }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;

  bool Take() {
    for (int i = 0; i < kLockTries; ++i) {
      File lock = CreateNewFile(file_);
      if (lock.IsOpen()) {
        held_ = true;
        lock.WriteAll(std::to_string(ThisProcess()));
        return true;
      }
      // EEXIST means another holder; any other failure, such as a folder that cannot be written,
      // ends the wait at once.
      if (errno != EEXIST) return false;
      std::vector<std::uint8_t> bytes;
      // An empty message means the read worked. When the number parses and that process is gone,
      // the lock is stale: it is removed and the loop retries at once, without sleeping. A lock
      // that cannot be read or holds no number yet (its holder may not have written it) is waited
      // on.
      if (ReadRunTimeFile(file_, 32, bytes).empty()) {
        const std::string text(bytes.begin(), bytes.end());
        if (const auto holder = Number<std::uint64_t>(text); holder && !ProcessRunning(*holder)) {
          RemoveFile(file_);
          continue;
        }
      }
      std::this_thread::sleep_for(kLockWait);
    }
    return false;
  }

 private:
  std::filesystem::path file_;
  bool held_ = false;
};

}  // namespace

// One line per shift, "score minutes date recording", with "-" for no recording; every line ends
// in a newline, which the parser requires.
std::string FormatBestShifts(const std::vector<BestShift>& list) {
  std::string text(kHeader);
  text += '\n';
  for (const BestShift& s : list) {
    text += std::to_string(s.score) + ' ' + std::to_string(s.minutes) + ' ' + s.date + ' ' +
            (s.recording.empty() ? "-" : s.recording) + '\n';
  }
  return text;
}

// `number` counts every line, comments and blank lines included, so `why` names the line as it
// stands in the file.
std::optional<std::vector<BestShift>> ParseBestShifts(std::string_view text, std::string& why) {
  std::vector<BestShift> list;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      why = "it ends in the middle of a line";
      return std::nullopt;
    }
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    ++number;
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string_view> fields;
    while (!line.empty()) {
      const std::size_t space = line.find(' ');
      fields.push_back(line.substr(0, space));
      // Splits on single spaces: "a  b" gives "a", "" and "b", and the empty field fails the
      // checks below; one trailing space is dropped.
      line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    }
    BestShift s;
    // A shift of many misses ends below nothing.
    const bool below = fields.size() == 4 && fields[0].starts_with('-');
    auto score =
        fields.size() == 4 ? Number<std::int64_t>(fields[0].substr(below ? 1 : 0)) : std::nullopt;
    if (score && below) score = -*score;
    const auto minutes = fields.size() == 4 ? Number<int>(fields[1]) : std::nullopt;
    // A shift line needs exactly four fields, a length of 1 to 5 minutes, a date shape and "-" or
    // a valid recording name.
    if (!score || !minutes || *minutes < 1 || *minutes > 5 || !IsDate(fields[2]) ||
        (fields[3] != "-" && !IsRecordingName(fields[3]))) {
      why = "line " + std::to_string(number) + " is not a shift";
      return std::nullopt;
    }
    s.score = *score;
    s.minutes = *minutes;
    s.date = std::string(fields[2]);
    if (fields[3] != "-") s.recording = std::string(fields[3]);
    // Only a higher score after a lower one is refused; equal scores may follow each other.
    if (!list.empty() && Before(s, list.back())) {
      why = "line " + std::to_string(number) + " is out of order";
      return std::nullopt;
    }
    list.push_back(std::move(s));
    // Checked after the push, so the eleventh shift line fails.
    if (list.size() > kBestShiftsKept) {
      why = "it holds more than " + std::to_string(kBestShiftsKept) + " shifts";
      return std::nullopt;
    }
  }
  return list;
}

// upper_bound finds the first entry with a lower score: with scores 900, 500, 500 an entry of 500
// lands at index 3. An index of 10 means it ranks below a full list, and the list is left as it
// was; otherwise it is inserted and the eleventh entry, if any, is cut off.
std::optional<std::size_t> PlaceBestShift(std::vector<BestShift>& list, const BestShift& entry) {
  const auto at = std::upper_bound(list.begin(), list.end(), entry, Before);
  const auto index = static_cast<std::size_t>(at - list.begin());
  if (index >= kBestShiftsKept) return std::nullopt;
  list.insert(at, entry);
  if (list.size() > kBestShiftsKept) list.resize(kBestShiftsKept);
  return index;
}

bool BestShiftsKept(const Settings& settings, bool settings_file_exists) {
  // Without a best_shifts line the answer is whether a settings file exists.
  return settings.Bool("best_shifts").value_or(settings_file_exists);
}

std::string TodayUtc() {
  using namespace std::chrono;
  // system_clock counts Unix time, so flooring to days gives the UTC calendar day.
  const year_month_day date(floor<days>(system_clock::now()));
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

// ---- The list file ---------------------------------------------------------------------------

BestShifts::BestShifts(std::filesystem::path list_file, SettingsWarning warn)
    : file_(std::move(list_file)), warn_(std::move(warn)) {}

std::filesystem::path BestShifts::BesideSettings(const std::filesystem::path& settings_file) {
  return settings_file.parent_path() / "best_shifts.txt";
}

std::filesystem::path BestShifts::RecordingsFolder() const {
  return file_.parent_path() / "best_shifts";
}

void BestShifts::Load() { Read(list_); }

bool BestShifts::Read(std::vector<BestShift>& into) {
  into.clear();
  std::vector<std::uint8_t> bytes;
  std::string why = ReadRunTimeFile(file_, kMaxListBytes, bytes);
  // This exact message from the reader means there is no file yet: an empty list, not a damaged
  // one.
  if (why == "no such file") return true;
  // Any other message from the reader, or a text the parser refuses, counts as damaged and falls
  // through to the renaming below.
  if (why.empty()) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto list = ParseBestShifts(text, why)) {
      into = std::move(*list);
      return true;
    }
  }
  // Kept aside under a name no other list has, so that nothing the player had is lost.
  std::filesystem::path aside = file_;
  aside += ".damaged";
  std::error_code ec;
  // Tries .damaged, then .damaged-2 and upward to .damaged-999, until a name is free.
  for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n) {
    aside = file_;
    aside += ".damaged-" + std::to_string(n);
  }
  // A failed rename lands in ec and is reported; `into` stays empty either way.
  std::filesystem::rename(file_, aside, ec);
  if (warn_) {
    warn_(
        Printable(file_.string()) + ": " + why +
        (ec ? "; a fresh list is started (the file could not be moved aside: " + ec.message() + ")"
            : "; kept as " + Printable(aside.filename().string()) + " and a fresh list started"));
  }
  return false;
}

// Names the file after the date and this process's number, adding -2, -3 and so on when a name is
// taken. The exclusive create means two programs never write the same file. Any failure to write,
// sync or close removes the partial file, warns and returns an empty name, so the shift is listed
// with "-".
std::string BestShifts::WriteRecording(const std::string& date, std::string_view recording) {
  const std::filesystem::path folder = RecordingsFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string stem = date + "-" + std::to_string(ThisProcess());
  for (int n = 1; n < 1000; ++n) {
    // Appended piece by piece: GCC 12 at -O3 takes a literal plus a temporary string here for
    // an overlapping copy.
    std::string name = stem;
    if (n > 1) name.append("-").append(std::to_string(n));
    name.append(".sim");
    const std::filesystem::path path = folder / name;
    File out = CreateNewFile(path);
    // The name is taken; try the next number.
    if (!out.IsOpen() && errno == EEXIST) continue;
    int error = out.IsOpen() ? out.WriteAll(recording) : errno;
    if (error == 0) error = SyncFile(out.fd());
    if (error == 0) error = out.Close();
    if (error == 0) return name;
    out.Close();
    RemoveFile(path);
    if (warn_) {
      warn_(Printable(path.string()) + ": cannot write the shift's recording (" +
            std::strerror(error) + ")");
    }
    return {};
  }
  return {};
}

std::optional<std::size_t> BestShifts::Enter(std::int64_t score, int minutes,
                                             const std::string& date, std::string_view recording) {
  std::error_code ec;
  // Errors are ignored here; a missing folder then shows up as a failure to take the lock.
  std::filesystem::create_directories(file_.parent_path(), ec);
  std::filesystem::path lock_file = file_;
  lock_file += ".lock";
  ListLock lock(lock_file);
  if (!lock.Take()) {
    if (warn_) warn_(Printable(file_.string()) + ": busy or not writable; this shift is not kept");
    return std::nullopt;
  }
  // Another program may have entered a shift since this one read the list.
  std::vector<BestShift> list;
  // Read under the lock; if the file is damaged it is moved aside and this shift starts a fresh
  // list.
  Read(list);
  const std::vector<BestShift> before = list;
  BestShift entry{score, minutes, date, {}};
  const auto index = PlaceBestShift(list, entry);
  // Not among the ten: nothing is written, but list_ takes what the file holds now.
  if (!index) {
    list_ = std::move(list);
    return std::nullopt;
  }
  // The recording is written only once the shift is known to be kept.
  list[*index].recording = WriteRecording(date, recording);
  if (before_replace_) before_replace_();
  if (const auto failed = ReplaceFile(file_, FormatBestShifts(list))) {
    if (warn_) {
      warn_(Printable(file_.string()) + ": " + SaveStepWords(failed->step) + " (" +
            std::strerror(failed->error) + "); this shift is not kept");
    }
    // Undoes the entry: its recording is deleted and list_ goes back to the list as it was read.
    if (!list[*index].recording.empty()) RemoveFile(RecordingsFolder() / list[*index].recording);
    list_ = std::move(before);
    return std::nullopt;
  }
  // The shift that fell off the list takes its recording with it.
  for (const BestShift& old : before) {
    // Entries are compared whole, so an old entry missing from the new list was pushed off the
    // end.
    if (!old.recording.empty() && std::find(list.begin(), list.end(), old) == list.end()) {
      RemoveFile(RecordingsFolder() / old.recording);
    }
  }
  // Kept by value; fresh() finds it again by equality, and gives nothing once it has dropped out
  // of the list.
  fresh_ = list[*index];
  list_ = std::move(list);
  return index;
}

std::optional<std::size_t> BestShifts::fresh() const {
  if (!fresh_) return std::nullopt;
  const auto at = std::find(list_.begin(), list_.end(), *fresh_);
  if (at == list_.end()) return std::nullopt;
  return static_cast<std::size_t>(at - list_.begin());
}

// ---- Watching the game -----------------------------------------------------------------------

BestShiftKeeper::BestShiftKeeper(BestShifts& list, std::function<bool()> in_use,
                                 std::function<std::string()> recording)
    : list_(list), in_use_(std::move(in_use)), recording_(std::move(recording)) {}

void BestShiftKeeper::Look(const frmGame& game) {
  // `entered_` is reset whenever the closing panel is not showing, so the next shift's panel is
  // entered again.
  const bool closing = game.gameState == stShiftOver && game.imgAfslutbox.Visible;
  if (!closing) {
    entered_ = false;
    return;
  }
  // std::exchange marks the panel as seen even when keeping is off, so turning keeping on while
  // this panel shows does not enter its shift.
  if (std::exchange(entered_, true) || !InUse()) return;
  // The minutes entered are game.speedUpEvery as it stands.
  list_.Enter(game.score, game.speedUpEvery, TodayUtc(), recording_ ? recording_() : "");
  // Bumped after every attempt, including one where the shift did not place.
  ++revision_;
}

}  // namespace plontrik
