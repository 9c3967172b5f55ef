// The game in a browser tab. The page's loader (web/page/loading.js) has fetched the run-time files
// and the design pictures and loaded the label font before this runs.
#include <emscripten.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/frm_game.h"
#include "game/game_window.h"
#include "hosts/web/design_pack.h"
#include "hosts/web/web_host.h"
#include "session/best_shifts.h"
#include "session/game_state.h"
#include "session/language_option.h"
#include "session/player_settings.h"
#include "session/recording.h"
#include "session/replay.h"
#include "session/settings.h"

namespace {

// Live for the whole page: the browser calls back into them after main returns.
std::unique_ptr<plontrik::WebHost> host;
std::unique_ptr<plontrik::frmGame> game;
std::unique_ptr<plontrik::GameWindow> window;
bool virtual_time = false;
// Whether the page found a touch screen; a new game's host is told again.
bool touch_screen = false;
std::uint64_t seed = 0;
// The player's settings: the text the page keeps, read and written as the window's settings
// file is, so the page and the window take the same keys and the same values.
plontrik::Settings settings;
// The page's language (--language): the player's choice on the page, or the browser's
// preferred one. As on the window's command line, it wins over the settings' line.
std::optional<plontrik::Language> page_language;

// Hands the page the settings' text to store, the scale it sizes the canvas by (0: the largest
// that fits) and whether the pause-on-focus-loss box is ticked.
EM_JS(void, plontrik_settings_to_page, (const char* text, int scale, int pause),
      { Module.plontrikSettings(UTF8ToString(text), scale, pause); });
void HandSettingsToPage() {
  const std::string text = settings.Format();
  plontrik_settings_to_page(text.c_str(), settings.Int("scale").value_or(0),
                            settings.Bool("pause_on_focus_loss").value_or(true) ? 1 : 0);
}

// The best shifts: the page's storage holds the list's text and each recording, which the game
// works on as files in its memory, as the window works on its own. Kept, as in the window, only
// for a player who has settings stored or turned them on in the menu.
const std::filesystem::path kBestList = "/best/best_shifts.txt";
// The stored list's text, when the page has settings stored (an empty list then).
std::optional<std::string> stored_best;
std::optional<plontrik::BestShifts> best;
std::optional<plontrik::BestShiftKeeper> keeper;
std::unique_ptr<plontrik::Recorder> recorder;
void BestToPage();
// The window's watch, telling the page each time the list changed.
class PageBestWatch : public plontrik::BestShiftWatch {
 public:
  using BestShiftWatch::BestShiftWatch;
  void KeyDown(std::int16_t code) override {
    Refresh();
    BestShiftWatch::KeyDown(code);
    Told();
  }
  void Layers(plontrik::WindowLayers& into) const override {
    Refresh();
    BestShiftWatch::Layers(into);
    Told();
  }

 private:
  void Refresh() const;
  void Told() const;
  mutable bool refreshed_ = false;
  mutable std::uint32_t told_ = 0;
};
std::unique_ptr<PageBestWatch> watch;
EM_JS(void, plontrik_best_to_page, (const char* list, const char* name, const char* recording),
      { Module.plontrikBest(UTF8ToString(list), UTF8ToString(name), UTF8ToString(recording)); });
EM_JS(void, plontrik_best_damaged, (), { Module.plontrikBestDamaged(); });
bool BestInUse() { return plontrik::BestShiftsKept(settings, stored_best.has_value()); }
// The list as the page has it stored, read as the window reads its file: a damaged one is named
// and moved aside in memory, and the page keeps it aside in its storage.
void TakeStoredList(const std::optional<std::string>& text) {
  std::error_code ec;
  std::filesystem::remove(kBestList, ec);
  if (text && !text->empty()) std::ofstream(kBestList) << *text;
  best->Load();
  if (text && !text->empty() && !std::filesystem::exists(kBestList, ec)) plontrik_best_damaged();
  // The stored recordings' names are taken: a new one is named beside them, not over one.
  std::filesystem::create_directories(best->RecordingsFolder(), ec);
  for (const plontrik::BestShift& kept : best->list()) {
    if (!kept.recording.empty()) std::ofstream(best->RecordingsFolder() / kept.recording);
  }
}
void LoadBest() {
  std::error_code ec;
  std::filesystem::remove_all(kBestList.parent_path(), ec);
  std::filesystem::create_directories(kBestList.parent_path(), ec);
  best.emplace(kBestList, plontrik::WarnOnStderr);
  TakeStoredList(stored_best);
}
EM_JS(char*, plontrik_best_from_page, (), {
  var text = Module.plontrikStoredBest();
  return text == null ? 0 : allocateUTF8(text);
});
void PageBestWatch::Refresh() const {
  const bool closing = game->gameState == plontrik::stShiftOver && game->imgAfslutbox.Visible;
  if (!closing) {
    refreshed_ = false;
    return;
  }
  if (std::exchange(refreshed_, true) || !keeper->InUse()) return;
  // Another tab may have entered a shift since this one read the list: the list as stored now,
  // as the window reads its file again before it enters one.
  char* text = plontrik_best_from_page();
  TakeStoredList(text ? std::optional<std::string>(text) : std::nullopt);
  std::free(text);
}
// A shift entered: the list and its new recording go to the page's storage.
void BestToPage() {
  std::string list;
  std::ifstream in(kBestList);
  list.assign(std::istreambuf_iterator<char>(in), {});
  const auto fresh = best->fresh();
  std::string name, text;
  if (fresh && !best->list()[*fresh].recording.empty()) {
    name = best->list()[*fresh].recording;
    std::ifstream r(best->RecordingsFolder() / name);
    text.assign(std::istreambuf_iterator<char>(r), {});
  }
  plontrik_best_to_page(list.c_str(), name.c_str(), text.c_str());
}

void PageBestWatch::Told() const {
  if (!keeper || keeper->Revision() == told_) return;
  told_ = keeper->Revision();
  BestToPage();
}

// The language chosen in the game's menu is the page's language control's choice: the page
// shows it and hands the game that language's panels, as when the player chose it on the page,
// so the panels change at once rather than at the next start.
EM_JS(void, plontrik_language_to_page, (const char* code),
      { Module.plontrikLanguage(UTF8ToString(code)); });
void MenuChangedSettings() {
  const auto line = settings.Get("language");
  const auto chosen = line ? plontrik::ParseLanguage(*line) : std::nullopt;
  if (chosen && chosen != page_language) {
    page_language = chosen;
    // The menu says nothing of a next start: the page is fetching the panels.
    if (host) host->router().SetLanguage(*chosen);
    plontrik_language_to_page(std::string(plontrik::LanguageCode(*chosen)).c_str());
  }
  HandSettingsToPage();
}

// A game from its title panel, in a host of its own.
void StartGame() {
  window.reset();
  game.reset();
  host.reset();
  host = std::make_unique<plontrik::WebHost>(seed, virtual_time);
  host->UseLanguage(plontrik::LanguageFor(page_language, settings));
  // Before the game is made, which takes its panel pictures from the host's choice.
  host->SetTouchScreen(touch_screen);
  plontrik::UseInputSettings(host->router(), settings);
  // The menu's changes go to the page to keep, as the page's own controls' do.
  host->router().menu().UseSettings(settings, MenuChangedSettings);
  game = std::make_unique<plontrik::frmGame>(*host);
  game->Form_Load();
  window = std::make_unique<plontrik::GameWindow>(*game);
  watch.reset();
  recorder.reset();
  keeper.reset();
  if (!best) LoadBest();
  keeper.emplace(*best, BestInUse, [] { return recorder ? recorder->Snapshot() : std::string(); });
  host->router().menu().UseBestShifts(*keeper);
  if (!BestInUse()) {
    host->Start(*window);
    return;
  }
  // Recorded in memory from the title, as the window records a session whose shifts are kept.
  recorder = std::make_unique<plontrik::Recorder>(
      -1, std::string("plontrik ") + PLONTRIK_VERSION + " recorded " + plontrik::TodayUtc(),
      host->scheduler(), host->random(), *window,
      [](bool whole) {
        return plontrik::CheckLines(
            plontrik::GameState(*game, host->scheduler().Now(), host->Ended(), {}), whole);
      },
      [](const std::string& why) { std::cerr << "plontrik: " << why << std::endl; },
      host->language(), true);
  watch = std::make_unique<PageBestWatch>(*recorder, *game, *keeper);
  host->Start(*watch);
}

}  // namespace

extern "C" {
#ifdef PLONTRIK_WEB_TEST_HOOKS
// The tests' page (`?virtual=SEED`) runs on virtual time: the test moves the clock and queues
// random values as plontrik-sim's `wait` and `random` do, so its canvas can be compared with
// the simulator's pictures of the same moments. A page built for players has none of these.
EMSCRIPTEN_KEEPALIVE void plontrik_test_advance(double ms) {
  if (host) host->Advance(static_cast<std::int64_t>(ms));
}
EMSCRIPTEN_KEEPALIVE void plontrik_test_random(float x) {
  if (host) host->random().Queue(x);
}
EMSCRIPTEN_KEEPALIVE double plontrik_test_now() {
  return host ? static_cast<double>(host->scheduler().Now()) : -1;
}
EMSCRIPTEN_KEEPALIVE int plontrik_test_ended() { return host && host->Ended() ? 1 : 0; }
// Whether the game holds the key `code` down (its key slot), as plontrik-sim's dump says.
EMSCRIPTEN_KEEPALIVE int plontrik_test_held(int code) {
  return game && code >= 0 && code < plontrik::kKeySlots &&
                 game->keyHeld[static_cast<std::size_t>(code)]
             ? 1
             : 0;
}
// Whether the game has the latch of key `code` set: its press counted.
EMSCRIPTEN_KEEPALIVE int plontrik_test_latched(int code) {
  return game && code >= 0 && code < plontrik::kKeySlots &&
                 game->keyPressed[static_cast<std::size_t>(code)]
             ? 1
             : 0;
}
#endif
// The player's changes on the page, while the game runs: the pause-on-focus-loss box, and the
// scale (Alt+Plus, Alt+Minus; 0 after Alt+0, the largest that fits), as the page worked it out
// from the room it has. Each goes back to the page as the text to store.
EMSCRIPTEN_KEEPALIVE void plontrik_set_pause_on_focus_loss(int on) {
  settings.Set("pause_on_focus_loss", on != 0 ? "yes" : "no");
  if (host) plontrik::UseInputSettings(host->router(), settings);
  HandSettingsToPage();
}
EMSCRIPTEN_KEEPALIVE void plontrik_set_scale(int scale) {
  settings.Set("scale", scale > 0 ? std::to_string(scale) : std::string("auto"));
  HandSettingsToPage();
}
// The page's touch controls: a finger down (0), up (1) or cancelled (2) on control `control`
// (TouchControl's numbers), the pause and menu buttons, and whether the page has found a touch
// screen: from then on the panels that name keys are its touch drawings, the one on show at once.
EMSCRIPTEN_KEEPALIVE void plontrik_touch(int finger, int control, int change) {
  if (host) host->Touch({finger, control, change});
}
EMSCRIPTEN_KEEPALIVE void plontrik_touch_pause() {
  if (host) host->TouchPause();
}
EMSCRIPTEN_KEEPALIVE void plontrik_touch_menu() {
  if (host) host->TouchMenu();
}
EMSCRIPTEN_KEEPALIVE void plontrik_touch_screen(int on) {
  if (touch_screen == (on != 0)) return;
  touch_screen = on != 0;
  if (!host || !game) return;
  host->SetTouchScreen(touch_screen);
  try {
    game->TakePanelPictures();
  } catch (const std::exception& e) {
    std::cerr << "plontrik: " << e.what() << std::endl;
  }
  host->Redraw();
}
// The player chose a language on the page (0 Danish, 1 English), which keeps it in the settings'
// text. The page has handed over that language's design pictures first, when the game had none
// of them yet; the panel on show is drawn again in them at once.
EMSCRIPTEN_KEEPALIVE void plontrik_set_language(int english) {
  const plontrik::Language language =
      english != 0 ? plontrik::Language::kEnglish : plontrik::Language::kDanish;
  page_language = language;
  settings.Set("language", std::string(plontrik::LanguageCode(language)));
  plontrik::TakeDesignPack();
  if (host && game) {
    host->UseLanguage(language);
    try {
      game->TakePanelPictures();
    } catch (const std::exception& e) {
      std::cerr << "plontrik: " << e.what() << std::endl;
    }
    host->Redraw();
  }
  HandSettingsToPage();
}
// A new game after N, from the page: the page's keys and clock as before, a new seed on real
// time, the same on virtual time (the tests' game is the simulator's again).
// The sounds are in, after the game started (hosts/web/web_host.h).
EMSCRIPTEN_KEEPALIVE void plontrik_sounds_in() {
  if (host) host->SoundsIn();
}

EMSCRIPTEN_KEEPALIVE void plontrik_restart() {
  if (!host || !host->Ended()) return;
  if (!virtual_time) {
    seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  }
  try {
    StartGame();
  } catch (const std::exception& e) {
    std::cerr << "plontrik: " << e.what() << std::endl;
  }
}
}

int main(int argc, char** argv) {
  // From the page: --settings TEXT (what it stored, perhaps nothing), --language da|en (the
  // language it shows), --touch (it shows its touch controls from the start); on the tests'
  // page, --virtual SEED (their clock and seed).
  seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string error;
    if (const int used = plontrik::TakeLanguageOption(arg, i + 1 < argc ? argv[i + 1] : nullptr,
                                                      page_language, error)) {
      if (used < 0) {
        std::cerr << "plontrik: " << error << std::endl;
        return 2;
      }
      i += used - 1;
    } else if (arg == "--touch") {
      touch_screen = true;
    } else if (arg == "--best" && i + 1 < argc) {
      stored_best = argv[++i];
    } else if (arg == "--settings" && i + 1 < argc) {
      settings = plontrik::Settings::Parse(argv[++i], "plontrik.settings", plontrik::WarnOnStderr);
#ifdef PLONTRIK_WEB_TEST_HOOKS
    } else if (arg == "--virtual" && i + 1 < argc) {
      const std::string_view s = argv[++i];
      if (std::from_chars(s.data(), s.data() + s.size(), seed).ec != std::errc{}) {
        std::cerr << "plontrik: --virtual takes a whole number seed" << std::endl;
        return 2;
      }
      virtual_time = true;
#endif
    } else {
      std::cerr << "plontrik: unknown argument from the page" << std::endl;
      return 2;
    }
  }
  HandSettingsToPage();
  try {
    StartGame();
  } catch (const std::exception& e) {
    std::cerr << "plontrik: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
