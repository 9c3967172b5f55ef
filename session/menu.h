#pragma once
// The menu inside the game: the player's settings without a file, and the keys of their own.
// It is a cause of the pause (the router opens it with Esc), so the game's time stands while it
// is open and no key of it reaches the rules; each host shows it where it shows the pause.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/language.h"
#include "session/settings.h"

namespace plontrik {

class BestShiftKeeper;

// Escape opens and closes the menu on every screen; like P it never reaches a key slot.
constexpr std::int16_t kVkEscape = 27;

// What a key pressed in the menu asks of whoever holds it.
enum class MenuAsk : std::uint8_t {
  kNothing,
  kClose,         // back to the game
  kSettingsUsed,  // a setting changed and was kept: the router takes it up
  kFullscreen,    // the window's own actions, as the program's keys ask for them
  kLarger,
  kSmaller,
  kQuit,
  kWatchFromStart,  // a recording being watched: from its start, or no more
  kStopWatching,
};

// What the menu shows now, for drawing: a title, its rows with one of them chosen, and a line
// below them that says what to do or what just happened.
struct MenuPicture {
  std::string title;
  std::vector<std::string> rows;
  int chosen = 0;
  std::string note;
};

class Menu {
 public:
  enum class Page : std::uint8_t { kMain, kKeys, kBest };
  // The rows a page can have; the window's rows and Quit only in a host with a window.
  enum class Row : std::uint8_t {
    kContinue,
    kLanguage,
    kSound,
    kVolume,
    kFocusPause,
    kFullscreen,
    kLarger,
    kSmaller,
    kKeys,
    kBestShifts,
    kKeepBest,
    kQuit,
    kWatchFromStart,
    kStopWatching,
    // The keys page: one row per action, then the game's own keys back, and back.
    kActionKeys,
    kOwnKeysOnly,
    kBack,
    // The best shifts' page: one row per shift kept, then back.
    kBestShift,
  };
  // The player's own keys for an action at most: more would not fit its row.
  static constexpr int kMaxOwnKeys = 3;
  // The volume's steps, in percent.
  static constexpr int kVolumeStep = 25;

  Menu();

  // The settings the menu shows and changes, and who keeps them when one changes (the window
  // saves its file; nothing is written unless the player changes something). Without it the
  // menu changes settings of its own that nothing keeps.
  void UseSettings(Settings& settings, std::function<void()> changed);
  const Settings& settings() const { return *settings_; }
  // The best shifts this program keeps: their page and whether they are kept are shown.
  void UseBestShifts(const BestShiftKeeper& keeper) { best_ = &keeper; }
  // A host with a window: its size, fullscreen and Quit are shown.
  void ShowWindowRows(bool on) { window_rows_ = on; }
  // A recording is being watched: its two rows follow "Continue".
  void ShowWatchingRows(bool on) { watching_rows_ = on; }
  // The language the game runs in, for a menu whose settings name none.
  void SetGameLanguage(Language language) { game_language_ = language; }

  // Opens on the first page, "Continue" chosen.
  void Opened();
  // A key pressed (or repeated) in the menu, as a game key code: Up and Down choose, Left and
  // Right change, Enter or Space take, Esc goes back or closes. `stands_for` is the game's key a
  // key of the player's own acts as, which chooses as that key does; a key being added to an
  // action is taken as itself.
  MenuAsk Press(std::int16_t code, std::int16_t stands_for);
  MenuAsk Press(std::int16_t code) { return Press(code, code); }

  Page page() const { return page_; }
  Row ChosenRow() const;
  // The menu's own language: the settings' as soon as the player chose one.
  Language language() const;
  // The sound's volume in percent from the settings, 0 with the sound off; 100 unless set.
  int Volume() const;
  MenuPicture Picture() const;
  // Changes whenever the picture may have: hosts draw again when it does.
  std::uint32_t Revision() const;

  // Every text a row or a note can show in `language`, with the longest key names where they
  // name keys, for the check that each fits the panel.
  struct Texts {
    std::vector<std::string> rows;
    std::vector<std::string> notes;
  };
  static Texts EveryText(Language language);

 private:
  std::vector<Row> Rows() const;
  // The row index of the chosen row on the keys page that is an action's, or -1.
  int ChosenAction() const;
  MenuAsk Change(Row row, int step);
  MenuAsk Take(Row row);
  MenuAsk PressOnKeys(std::int16_t code, std::int16_t stands_for);
  // Up and Down: the chosen row one up or down, round from the last to the first.
  void Move(int step);
  // Back on the first page, at the row that led away from it.
  void BackToMain(Row from);
  std::string BestRow(int index) const;
  // Sets a key through the settings, keeps it and says so; false when refused.
  bool Set(const char* key, const std::string& value);
  std::string KeysRow(int action) const;
  std::string RowText(Row row, int action) const;

  Settings own_;
  Settings* settings_ = &own_;
  std::function<void()> changed_;
  const BestShiftKeeper* best_ = nullptr;
  bool window_rows_ = false;
  bool watching_rows_ = false;
  Language game_language_ = Language::kDanish;
  Page page_ = Page::kMain;
  int chosen_ = 0;
  // On the keys page: waiting for the key to add to this action, or -1.
  int waiting_for_ = -1;
  std::string note_;
  std::uint32_t revision_ = 0;
};

}  // namespace plontrik
