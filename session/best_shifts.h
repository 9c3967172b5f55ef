#pragma once
// The player's best shifts: the ten best sums earned, each with the shift's length, its date and
// the recording that proves it, kept in a file of their own beside the settings file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_client.h"
#include "session/settings_text.h"

namespace plontrik {

class frmGame;

struct BestShift {
  std::int64_t score = 0;  // kroner
  int minutes = 0;         // the shift's length
  std::string date;        // YYYY-MM-DD, UTC
  // The recording's file name in the recordings' folder; empty when it could not be written.
  std::string recording;
  bool operator==(const BestShift&) const = default;
};

// How many the list keeps.
constexpr std::size_t kBestShiftsKept = 10;

// The list as its file holds it, and back. A text that is not such a list gives nothing, with
// why in `why`.
std::string FormatBestShifts(const std::vector<BestShift>& list);
std::optional<std::vector<BestShift>> ParseBestShifts(std::string_view text, std::string& why);

// Puts `entry` into `list` in its place (a higher sum first; an equal sum after those already
// there, which were earned first) and drops what falls below the ten. Its index, or nothing when
// it is not among them.
std::optional<std::size_t> PlaceBestShift(std::vector<BestShift>& list, const BestShift& entry);

// Whether the player's shifts are kept: as the settings' `best_shifts` line says, and without
// one only when the player has a settings file, so that a player who never changed anything
// gets nothing written.
bool BestShiftsKept(const Settings& settings, bool settings_file_exists);

// Today's date in UTC, as the list keeps it.
std::string TodayUtc();

// The list file: best_shifts.txt beside the settings file, the recordings in best_shifts/
// beside it. Two programs may enter shifts at once: each takes a lock file, reads the list as it
// is then, puts its shift in and replaces the list as the settings file is replaced, so neither
// loses the other's.
class BestShifts {
 public:
  BestShifts(std::filesystem::path list_file, SettingsWarning warn);

  static std::filesystem::path BesideSettings(const std::filesystem::path& settings_file);
  const std::filesystem::path& file() const { return file_; }
  std::filesystem::path RecordingsFolder() const;

  // Reads the list. A missing one is an empty list; one that cannot be read or is damaged is
  // named in one line, moved aside (best_shifts.txt.damaged, or .damaged-2 ...) and a fresh list
  // started.
  void Load();
  const std::vector<BestShift>& list() const { return list_; }
  // The entry this program put in last, while it is still in the list.
  std::optional<std::size_t> fresh() const;

  // Enters a finished shift with its recording (a plontrik-sim script). Its index in the list,
  // or nothing when it is not among the ten best (or the list could not be written, said).
  std::optional<std::size_t> Enter(std::int64_t score, int minutes, const std::string& date,
                                   std::string_view recording);

  // For tests: what Enter does between reading the list again and replacing it (another
  // program's turn).
  void BeforeReplace(std::function<void()> hook) { before_replace_ = std::move(hook); }

 private:
  // Reads the file into `into`; false when it is damaged (and then moved aside).
  bool Read(std::vector<BestShift>& into);
  std::string WriteRecording(const std::string& date, std::string_view recording);

  std::filesystem::path file_;
  SettingsWarning warn_;
  std::vector<BestShift> list_;
  std::optional<BestShift> fresh_;
  std::function<void()> before_replace_;
};

// Watches the game for its closing panel and enters each shift once into the best list, while
// the list is in use. The hosts call Look after whatever may have changed the screen.
class BestShiftKeeper {
 public:
  // `in_use` says whether shifts are kept now (the player's choice); `recording` gives the
  // session's recording so far.
  BestShiftKeeper(BestShifts& list, std::function<bool()> in_use,
                  std::function<std::string()> recording);

  void Look(const frmGame& game);
  bool InUse() const { return in_use_ && in_use_(); }
  const BestShifts& shifts() const { return list_; }
  // Changes whenever the list or its fresh entry did: the menu draws again.
  std::uint32_t Revision() const { return revision_; }

 private:
  BestShifts& list_;
  std::function<bool()> in_use_;
  std::function<std::string()> recording_;
  // This closing panel's shift was looked at already.
  bool entered_ = false;
  std::uint32_t revision_ = 0;
};

// Stands between a window host and the game: forwards everything, and shows the keeper the game
// whenever the host draws it or a key comes, so a closing panel is seen as soon as it shows.
class BestShiftWatch : public WindowClient {
 public:
  BestShiftWatch(WindowClient& inner, const frmGame& game, BestShiftKeeper& keeper)
      : inner_(inner), game_(game), keeper_(keeper) {}

  void KeyDown(std::int16_t code) override {
    keeper_.Look(game_);
    inner_.KeyDown(code);
  }
  void KeyUp(std::int16_t code) override { inner_.KeyUp(code); }
  void KeyRelease(std::int16_t code) override { inner_.KeyRelease(code); }
  void Layers(WindowLayers& into) const override {
    keeper_.Look(game_);
    inner_.Layers(into);
  }
  bool WaitsForKey() const override { return inner_.WaitsForKey(); }
  bool PausesOnFocusLoss() const override { return inner_.PausesOnFocusLoss(); }
  std::optional<std::int16_t> ButtonKey(PadButton button) const override {
    return inner_.ButtonKey(button);
  }
  std::optional<std::int16_t> TouchKey(TouchControl control) const override {
    return inner_.TouchKey(control);
  }

 private:
  WindowClient& inner_;
  const frmGame& game_;
  BestShiftKeeper& keeper_;
};

}  // namespace plontrik
