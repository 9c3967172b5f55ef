/*
 * Keeps the in-game menu's state (page, chosen row, the action waiting for a key, the last note)
 * and turns each key press into a change of that state, a setting written, or a request to the
 * host (MenuAsk). Press sends keys by page: the main page goes through Change and Take, the keys
 * page through PressOnKeys, and the best shifts' page only moves or goes back. The row list is
 * rebuilt from the page and the host's flags on every call, and chosen_ indexes into it. Every
 * setting goes through Set, which calls the host's callback. Picture and EveryText turn the same
 * rows into text.
 */
#include "session/menu.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "game/frm_game.h"
#include "platform/key_codes.h"
#include "session/best_shifts.h"
#include "session/key_names.h"

namespace plontrik {

namespace {

// The game's actions as the settings name them, with the keys that always act for them.
struct ActionKeys {
  const char* key;
  const char* danish;
  const char* english;
  const char* own;  // the game's own keys, as the keys page names them
};
// The index into this table is the action number used throughout, so the order matters: KeysRow
// takes index 5 as the "yes" entry.
constexpr ActionKeys kActions[] = {
    {"left", "Venstre", "Left", "Left"},
    {"right", "Højre", "Right", "Right"},
    {"drop", "Slip", "Drop", "Space"},
    {"up", "Op", "Up", "Up"},
    {"down", "Ned", "Down", "Down"},
    {"yes", "Ja", "Yes", "J"},
    {"no", "Nej", "No", "N"},
};
// Seven actions, so the keys page has nine rows: the actions, "own keys only" and Back.
constexpr int kActionCount = static_cast<int>(std::size(kActions));

// Any language other than kEnglish gets the Danish text.
std::string Tr(Language language, std::string_view danish, std::string_view english) {
  return std::string(language == Language::kEnglish ? english : danish);
}

std::string ActionName(Language l, int action) {
  return Tr(l, kActions[action].danish, kActions[action].english);
}

// The notes of the keys page, each naming the key and the action.
std::string WaitingNote(Language l, int action) {
  return Tr(l, "Tryk en ny tast for ", "Press a new key for ") + ActionName(l, action) +
         Tr(l, " (Esc: fortryd)", " (Esc: cancel)");
}
std::string NoNameNote(Language l) {
  return Tr(l, "Den tast kan spillet ikke give et navn", "The game has no name for that key");
}
std::string GamesOwnNote(Language l, const std::string& key) {
  return key + Tr(l, " er en af spillets egne taster", " is one of the game's own keys");
}
std::string TakenNote(Language l, const std::string& key, int by, bool same) {
  return same ? key + Tr(l, " er allerede en tast for ", " is already a key for ") +
                    ActionName(l, by)
              : key + Tr(l, " er allerede taget af ", " is taken by ") + ActionName(l, by);
}
std::string TooManyNote(Language l, int action) {
  return Tr(l, "Højst 3 egne taster for ", "At most 3 keys of your own for ") +
         ActionName(l, action);
}
std::string AddedNote(Language l, const std::string& key, int action) {
  return key + Tr(l, " virker nu som ", " now acts as ") + ActionName(l, action);
}
std::string LanguageNote(Language l) {
  return Tr(l, "Spillets skilte skifter sprog ved næste start",
            "The game's panels change language at the next start");
}

std::string BestOffNote(Language l) {
  return Tr(l, "Slå \"Gem bedste vagter\" til i menuen",
            "Turn on \"Keep best shifts\" in the menu");
}
std::string NoBestNote(Language l) {
  return Tr(l, "Ingen vagter endnu: spil en!", "No shifts yet: play one!");
}

// Empty when the setting is unset; otherwise the codes KeyCodesFromNames gives for the stored
// list, which PressOnKeys joins with ", ".
std::vector<std::int16_t> OwnCodes(const Settings& settings, const char* key) {
  std::vector<std::int16_t> codes;
  if (const auto value = settings.Get(key)) KeyCodesFromNames(*value, codes);
  return codes;
}

}  // namespace

Menu::Menu() = default;

// The pointer is kept, so the settings object has to outlive its use here. The revision goes up so
// hosts draw again with the new values.
void Menu::UseSettings(Settings& settings, std::function<void()> changed) {
  settings_ = &settings;
  changed_ = std::move(changed);
  ++revision_;
}

// Also drops any half-finished key capture and the last note, so reopening always shows the main
// page's help line.
void Menu::Opened() {
  page_ = Page::kMain;
  chosen_ = 0;
  waiting_for_ = -1;
  note_.clear();
  ++revision_;
}

// A missing or unparsable "language" falls back to the language the game runs in.
Language Menu::language() const {
  if (const auto value = settings_->Get("language")) {
    if (const auto language = ParseLanguage(*value)) return *language;
  }
  return game_language_;
}

// Sound off gives 0 whatever the volume. An unset "sound" counts as on and an unset volume as 100;
// for example, sound "yes" with volume 50 gives 50.
int Menu::Volume() const {
  if (!settings_->Bool("sound").value_or(true)) return 0;
  return settings_->Int("volume").value_or(100);
}

// The keeper's revision is added so that a new best shift also makes hosts redraw, even when this
// menu has not changed.
std::uint32_t Menu::Revision() const {
  return revision_ + (best_ != nullptr ? best_->Revision() : 0);
}

// Without a keeper in use the best page holds only Back.
std::vector<Menu::Row> Menu::Rows() const {
  if (page_ == Page::kBest) {
    std::vector<Row> rows;
    if (best_ != nullptr && best_->InUse())
      rows.assign(best_->shifts().list().size(), Row::kBestShift);
    rows.push_back(Row::kBack);
    return rows;
  }
  if (page_ == Page::kKeys) {
    std::vector<Row> rows(kActionCount, Row::kActionKeys);
    rows.push_back(Row::kOwnKeysOnly);
    rows.push_back(Row::kBack);
    return rows;
  }
  // With window, watching and best shifts all shown, the main page has 14 rows: Continue, 2, 4, 3,
  // Keys, 2, Quit.
  std::vector<Row> rows = {Row::kContinue};
  if (watching_rows_) rows.insert(rows.end(), {Row::kWatchFromStart, Row::kStopWatching});
  rows.insert(rows.end(), {Row::kLanguage, Row::kSound, Row::kVolume, Row::kFocusPause});
  if (window_rows_) rows.insert(rows.end(), {Row::kFullscreen, Row::kLarger, Row::kSmaller});
  rows.push_back(Row::kKeys);
  if (best_ != nullptr) rows.insert(rows.end(), {Row::kBestShifts, Row::kKeepBest});
  if (window_rows_) rows.push_back(Row::kQuit);
  return rows;
}

// Rows is rebuilt here, so chosen_ must have been set against the current page's rows.
Menu::Row Menu::ChosenRow() const { return Rows()[static_cast<std::size_t>(chosen_)]; }

int Menu::ChosenAction() const {
  // On the keys page rows 0 to 6 are the actions; row 7 ("own keys only") and row 8 (Back) give
  // -1.
  return page_ == Page::kKeys && chosen_ < kActionCount ? chosen_ : -1;
}

// Settings::Set returns an empty string on success. On any other result the callback is not
// called, so nothing is saved. The callback may be empty, as in EveryText.
bool Menu::Set(const char* key, const std::string& value) {
  if (!settings_->Set(key, value).empty()) return false;
  if (changed_) changed_();
  return true;
}

void Menu::Move(int step) {
  const int count = static_cast<int>(Rows().size());
  // Adding count keeps the sum non-negative for a step of -1. With 9 rows, (0 + 9 - 1) % 9 = 8
  // wraps from the first row to the last.
  chosen_ = (chosen_ + count + step) % count;
}

void Menu::BackToMain(Row from) {
  page_ = Page::kMain;
  // The page is set first so that the search runs over the main page's rows.
  const std::vector<Row> rows = Rows();
  chosen_ = static_cast<int>(std::find(rows.begin(), rows.end(), from) - rows.begin());
}

MenuAsk Menu::Press(std::int16_t code, std::int16_t stands_for) {
  // Bumped for every key, even an ignored one, so the cleared note disappears from the picture
  // too.
  ++revision_;
  // The keys page gets the raw code, because a key being added is taken as itself rather than as
  // the key it stands for.
  if (page_ == Page::kKeys) return PressOnKeys(code, stands_for);
  // A note lasts only until the next key on these pages.
  note_.clear();
  if (page_ == Page::kBest) {
    switch (stands_for) {
      case kVkEscape:
      case vk::Enter:
      case vk::Space:
        BackToMain(Row::kBestShifts);
        return MenuAsk::kNothing;
      case vk::Up:
      case vk::Down:
        Move(stands_for == vk::Up ? -1 : +1);
        return MenuAsk::kNothing;
      default:
        return MenuAsk::kNothing;
    }
  }
  switch (stands_for) {
    case kVkEscape:
      return MenuAsk::kClose;
    case vk::Up:
      Move(-1);
      return MenuAsk::kNothing;
    case vk::Down:
      Move(+1);
      return MenuAsk::kNothing;
    case vk::Left:
      return Change(ChosenRow(), -1);
    case vk::Right:
      return Change(ChosenRow(), +1);
    case vk::Enter:
    case vk::Space:
      return Take(ChosenRow());
    default:
      return MenuAsk::kNothing;
  }
}

MenuAsk Menu::Change(Row row, int step) {
  switch (row) {
    case Row::kLanguage: {
      // Language only toggles between da and en, whatever the step.
      const bool english = language() == Language::kEnglish;
      if (!Set("language", english ? "da" : "en")) return MenuAsk::kNothing;
      // The note appears only when the menu's language now differs from the one the game runs in,
      // since the panels change only after a restart.
      if (language() != game_language_) {
        note_ = LanguageNote(language());
      }
      return MenuAsk::kSettingsUsed;
    }
    case Row::kSound:
      return Set("sound", settings_->Bool("sound").value_or(true) ? "no" : "yes")
                 ? MenuAsk::kSettingsUsed
                 : MenuAsk::kNothing;
    case Row::kVolume: {
      const int now = settings_->Int("volume").value_or(100);
      // A volume written by hand between two steps goes to the next step the way pressed.
      int next = step > 0 ? (now / kVolumeStep + 1) * kVolumeStep
                          : ((now + kVolumeStep - 1) / kVolumeStep - 1) * kVolumeStep;
      // For example, 60 up gives (2 + 1) * 25 = 75 and 60 down gives (84 / 25 - 1) * 25 = 50. At 0
      // going down, -25 clamps to 0.
      next = std::clamp(next, 0, 100);
      // No change, so nothing is written or saved.
      if (next == now) return MenuAsk::kNothing;
      return Set("volume", std::to_string(next)) ? MenuAsk::kSettingsUsed : MenuAsk::kNothing;
    }
    case Row::kFocusPause:
      return Set("pause_on_focus_loss",
                 settings_->Bool("pause_on_focus_loss").value_or(true) ? "no" : "yes")
                 ? MenuAsk::kSettingsUsed
                 : MenuAsk::kNothing;
    // On either size row, Left asks for smaller and Right for larger.
    case Row::kLarger:
    case Row::kSmaller:
      return step > 0 ? MenuAsk::kLarger : MenuAsk::kSmaller;
    case Row::kKeepBest:
      // This flips what the keeper reports rather than the stored setting; without a keeper it
      // always writes "yes".
      return Set("best_shifts", best_ != nullptr && best_->InUse() ? "no" : "yes")
                 ? MenuAsk::kSettingsUsed
                 : MenuAsk::kNothing;
    default:
      return MenuAsk::kNothing;
  }
}

MenuAsk Menu::Take(Row row) {
  switch (row) {
    case Row::kContinue:
      return MenuAsk::kClose;
    case Row::kLanguage:
    case Row::kSound:
    case Row::kFocusPause:
    case Row::kKeepBest:
      // These rows have two states, so taking one flips it just as Left or Right would.
      return Change(row, +1);
    case Row::kVolume:
      // Enter goes up a step, and from the top back to silence, so one key reaches every step.
      if (settings_->Int("volume").value_or(100) >= 100) {
        return Set("volume", "0") ? MenuAsk::kSettingsUsed : MenuAsk::kNothing;
      }
      return Change(row, +1);
    case Row::kFullscreen:
      return MenuAsk::kFullscreen;
    case Row::kLarger:
      return MenuAsk::kLarger;
    case Row::kSmaller:
      return MenuAsk::kSmaller;
    case Row::kKeys:
      page_ = Page::kKeys;
      // The keys page opens on its first action.
      chosen_ = 0;
      return MenuAsk::kNothing;
    case Row::kBestShifts: {
      page_ = Page::kBest;
      // The newest entry chosen when there is one, so that it shows where it came in.
      const auto fresh =
          best_ != nullptr && best_->InUse() ? best_->shifts().fresh() : std::nullopt;
      // Without a fresh entry the last row is chosen, which is Back; with no keeper in use that is
      // row 0.
      chosen_ = fresh ? static_cast<int>(*fresh) : static_cast<int>(Rows().size()) - 1;
      return MenuAsk::kNothing;
    }
    case Row::kQuit:
      return MenuAsk::kQuit;
    case Row::kWatchFromStart:
      return MenuAsk::kWatchFromStart;
    case Row::kStopWatching:
      return MenuAsk::kStopWatching;
    case Row::kActionKeys:
    case Row::kOwnKeysOnly:
    case Row::kBack:
    // These rows live on the other pages, which handle their own keys before Take is reached.
    case Row::kBestShift:
      break;
  }
  return MenuAsk::kNothing;
}

MenuAsk Menu::PressOnKeys(std::int16_t code, std::int16_t stands_for) {
  const Language lang = language();
  if (waiting_for_ >= 0) {
    // The key pressed now is the one to add: any key but Esc, which gives up.
    const int action = waiting_for_;
    // Cleared before any check, so every outcome ends the capture: each Enter adds at most one
    // key.
    waiting_for_ = -1;
    const ActionKeys& to = kActions[action];
    if (code == kVkEscape) {
      note_.clear();
      return MenuAsk::kNothing;
    }
    const std::string name(KeyNameForCode(code));
    // A key with no name could not be written into the settings, which store keys by name.
    if (name.empty()) {
      note_ = NoNameNote(lang);
      return MenuAsk::kNothing;
    }
    if (IsOwnKeyCode(code)) {
      note_ = GamesOwnNote(lang, name);
      return MenuAsk::kNothing;
    }
    // The target action is checked too, so a key already in its own list gets the "already a key
    // for" wording.
    for (int other = 0; other < kActionCount; ++other) {
      const std::vector<std::int16_t> codes = OwnCodes(*settings_, kActions[other].key);
      if (std::find(codes.begin(), codes.end(), code) == codes.end()) continue;
      note_ = TakenNote(lang, name, other, other == action);
      return MenuAsk::kNothing;
    }
    // The limit counts only the player's keys, not the game's own, so an action can show three
    // extra keys.
    if (static_cast<int>(OwnCodes(*settings_, to.key).size()) >= kMaxOwnKeys) {
      note_ = TooManyNote(lang, action);
      return MenuAsk::kNothing;
    }
    std::string value = settings_->Get(to.key).value_or("");
    // For example, a stored "A" with B pressed becomes "A, B".
    value += value.empty() ? name : ", " + name;
    if (!Set(to.key, value)) return MenuAsk::kNothing;
    note_ = AddedNote(lang, name, action);
    return MenuAsk::kSettingsUsed;
  }
  note_.clear();
  switch (stands_for) {
    case kVkEscape:
      BackToMain(Row::kKeys);
      return MenuAsk::kNothing;
    case vk::Up:
      Move(-1);
      return MenuAsk::kNothing;
    case vk::Down:
      Move(+1);
      return MenuAsk::kNothing;
    case vk::Enter:
    case vk::Space:
      break;
    default:
      return MenuAsk::kNothing;
  }
  if (const int action = ChosenAction(); action >= 0) {
    waiting_for_ = action;
    note_ = WaitingNote(lang, action);
    return MenuAsk::kNothing;
  }
  // Back takes the Esc path, returning to the main page at the Keys row.
  if (ChosenRow() == Row::kBack) return PressOnKeys(kVkEscape, kVkEscape);
  // Only the game's own keys: each action's line is emptied, not removed, so the file says
  // the player chose none.
  bool any = false;
  for (const ActionKeys& action : kActions) {
    // Set comes before any so it still runs after one action has already been emptied.
    if (!OwnCodes(*settings_, action.key).empty()) any = Set(action.key, "") || any;
  }
  note_ = Tr(lang, "Kun spillets egne taster", "Only the game's own keys");
  // Settings are reported as used only if at least one line was actually emptied.
  return any ? MenuAsk::kSettingsUsed : MenuAsk::kNothing;
}

std::string Menu::KeysRow(int action) const {
  const ActionKeys& a = kActions[action];
  const Language lang = language();
  std::string row = Tr(lang, a.danish, a.english) + ": " + a.own;
  // On English panels Y answers as J does.
  if (action == 5 && game_language_ == Language::kEnglish) row += ", Y";
  for (const std::int16_t code : OwnCodes(*settings_, a.key)) {
    row += ", ";
    row += KeyNameForCode(code);
  }
  return row;
}

// The index is the row's position. It names the action for kActionKeys, since the actions come
// first, and the list entry for kBestShift.
std::string Menu::RowText(Row row, int action) const {
  const Language l = language();
  switch (row) {
    case Row::kContinue:
      return Tr(l, "Fortsæt", "Continue");
    case Row::kLanguage:
      // Each language names itself, so the row reads in whatever language is now chosen.
      return Tr(l, "Sprog: dansk", "Language: English");
    case Row::kSound:
      return Tr(l, "Lyd: ", "Sound: ") +
             (settings_->Bool("sound").value_or(true) ? Tr(l, "til", "on") : Tr(l, "fra", "off"));
    case Row::kVolume:
      return Tr(l, "Lydstyrke: ", "Volume: ") +
             std::to_string(settings_->Int("volume").value_or(100)) + " %";
    case Row::kFocusPause:
      return Tr(l, "Pause når vinduet mister fokus: ", "Pause when the window loses focus: ") +
             (settings_->Bool("pause_on_focus_loss").value_or(true) ? Tr(l, "ja", "yes")
                                                                    : Tr(l, "nej", "no"));
    case Row::kFullscreen:
      return Tr(l, "Fuld skærm til og fra (F11)", "Fullscreen on and off (F11)");
    case Row::kLarger:
      return Tr(l, "Større vindue (Alt+Plus)", "Larger window (Alt+Plus)");
    case Row::kSmaller:
      return Tr(l, "Mindre vindue (Alt+Minus)", "Smaller window (Alt+Minus)");
    case Row::kKeys:
      return Tr(l, "Taster ...", "Keys ...");
    case Row::kQuit:
      return Tr(l, "Afslut spillet", "Quit the game");
    case Row::kWatchFromStart:
      return Tr(l, "Se optagelsen fra starten", "Watch from the start");
    case Row::kStopWatching:
      return Tr(l, "Stop med at se", "Stop watching");
    case Row::kActionKeys:
      return KeysRow(action);
    case Row::kOwnKeysOnly:
      return Tr(l, "Kun spillets egne taster", "Only the game's own keys");
    case Row::kBack:
      return Tr(l, "Tilbage", "Back");
    case Row::kBestShifts:
      return Tr(l, "Bedste vagter ...", "Best shifts ...");
    case Row::kKeepBest:
      return Tr(l, "Gem bedste vagter: ", "Keep best shifts: ") +
             (best_ != nullptr && best_->InUse() ? Tr(l, "til", "on") : Tr(l, "fra", "off"));
    case Row::kBestShift:
      return BestRow(action);
  }
  return {};
}

std::string Menu::BestRow(int index) const {
  const BestShift& s = best_->shifts().list()[static_cast<std::size_t>(index)];
  const Language l = language();
  // The rank is index + 1, so the first entry shows "1.".
  std::string row = std::to_string(index + 1) + ". " +
                    ScoreText(static_cast<std::int32_t>(s.score)) + " kr, " +
                    std::to_string(s.minutes) + " min, " + s.date;
  if (best_->shifts().fresh() == static_cast<std::size_t>(index)) row += Tr(l, "  NY!", "  NEW!");
  return row;
}

MenuPicture Menu::Picture() const {
  const Language l = language();
  MenuPicture picture;
  picture.title = page_ == Page::kKeys   ? Tr(l, "TASTER", "KEYS")
                  : page_ == Page::kBest ? Tr(l, "BEDSTE VAGTER", "BEST SHIFTS")
                                         : "MENU";
  const std::vector<Row> rows = Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    picture.rows.push_back(RowText(rows[i], static_cast<int>(i)));
  }
  picture.chosen = chosen_;
  picture.note = note_;
  // The note just made comes first, then the best page's state, then the page's help line.
  if (picture.note.empty() && page_ == Page::kBest) {
    picture.note = best_ == nullptr || !best_->InUse() ? BestOffNote(l)
                   : best_->shifts().list().empty()    ? NoBestNote(l)
                                                       : Tr(l, "Esc: tilbage", "Esc: back");
  }
  if (picture.note.empty()) {
    picture.note =
        page_ == Page::kKeys
            ? Tr(l, "Enter: tilføj en tast · Esc: tilbage", "Enter: add a key · Esc: back")
            : Tr(l, "Op/Ned: vælg · Venstre/Højre: skift · Esc: spil videre",
                 "Up/Down: choose · Left/Right: change · Esc: play on");
  }
  return picture;
}

Menu::Texts Menu::EveryText(Language language) {
  std::string longest;
  for (const KeyName& key : KeyNames()) {
    // Only names that KeyNameForCode gives back unchanged count, since those are the names rows
    // and notes can show.
    if (KeyNameForCode(key.code) == key.name && key.name.size() > longest.size()) {
      longest = key.name;
    }
  }
  // A throwaway menu on its own settings, so the player's settings are never touched.
  Settings full;
  full.Set("language", language == Language::kEnglish ? "en" : "da");
  full.Set("volume", "100");
  Texts texts;
  Menu menu;
  menu.UseSettings(full, {});
  menu.ShowWindowRows(true);
  menu.ShowWatchingRows(true);
  // English panels name Y on the keys page.
  menu.SetGameLanguage(Language::kEnglish);
  const auto add = [&] {
    const MenuPicture p = menu.Picture();
    texts.rows.insert(texts.rows.end(), p.rows.begin(), p.rows.end());
    texts.notes.push_back(p.note);
  };
  // Both values of the two switches give both their texts; the help note is collected once per
  // pass.
  for (const char* no : {"yes", "no"}) {
    full.Set("sound", no);
    full.Set("pause_on_focus_loss", no);
    add();
  }
  // The page is set directly, since Take would need a chosen row to get there.
  menu.page_ = Page::kKeys;
  add();
  // The notes that name keys and actions; an action's row with three keys of the player's own.
  for (int action = 0; action < kActionCount; ++action) {
    texts.notes.push_back(WaitingNote(language, action));
    texts.notes.push_back(TakenNote(language, longest, action, true));
    texts.notes.push_back(TakenNote(language, longest, action, false));
    texts.notes.push_back(TooManyNote(language, action));
    texts.notes.push_back(AddedNote(language, longest, action));
    // The widest action row: the game's key, the Y added on English panels, and three of the
    // longest names.
    texts.rows.push_back(ActionName(language, action) + ": " + kActions[action].own + ", Y, " +
                         longest + ", " + longest + ", " + longest);
  }
  texts.notes.push_back(GamesOwnNote(language, longest));
  texts.notes.push_back(NoNameNote(language));
  texts.notes.push_back(LanguageNote(language));
  texts.notes.push_back(BestOffNote(language));
  texts.notes.push_back(NoBestNote(language));
  // The best shifts' rows at their widest: ten-thousands of kroner, the tenth place, new.
  for (const bool on : {true, false}) {
    texts.rows.push_back(Tr(language, "Gem bedste vagter: ", "Keep best shifts: ") +
                         (on ? Tr(language, "til", "on") : Tr(language, "fra", "off")));
  }
  texts.rows.push_back(Tr(language, "Bedste vagter ...", "Best shifts ..."));
  // The widest best row: the tenth place, a five-digit score and the NEW mark.
  texts.rows.push_back("10. 99999 kr, 5 min, 2026-12-15" + Tr(language, "  NY!", "  NEW!"));
  return texts;
}

}  // namespace plontrik
