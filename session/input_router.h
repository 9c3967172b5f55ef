#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "platform/language.h"
#include "platform/window_client.h"
#include "session/menu.h"
#include "session/pause.h"

namespace plontrik {

// Where a key comes from. Each source holds its own keys: a code held by two of them is let go
// for the player only when both are.
struct InputSource {
  enum class Kind : std::uint8_t { kKeyboard, kPad, kTouch };
  Kind kind = Kind::kKeyboard;
  // Which controller, or which touch surface; 0 for the keyboard.
  int device = 0;

  static constexpr InputSource Keyboard() { return {Kind::kKeyboard, 0}; }
  static constexpr InputSource Pad(int device) { return {Kind::kPad, device}; }
  static constexpr InputSource Touch(int device) { return {Kind::kTouch, device}; }
  friend bool operator==(InputSource, InputSource) = default;
  friend auto operator<=>(InputSource, InputSource) = default;
};

// How a key, button or direction changed. kLetGo is an input that came up without the
// player letting go of it (its device went away, the system took the keys as the focus went):
// no longer held, and no press.
enum class KeyChange : std::uint8_t { kDown, kRepeat, kUp, kLetGo };

// The game's actions that the player can give keys of their own (settings keys of the same
// names); drop makes what the south button makes.
enum class Action { kLeft, kRight, kDrop, kUp, kDown, kYes, kNo };

// What the program's own keys ask of the host's window: fullscreen on or off, a larger or
// smaller window, or back to the size the screen suggests; and, from the menu, to quit.
enum class ProgramAction { kToggleFullscreen, kLarger, kSmaller, kAutomaticSize, kQuit };

// What the router needs of its host: the clock that stands during a pause, and the window.
class InputHost {
 public:
  virtual ~InputHost() = default;
  // The pause begins or ends. Paused, the host's clock must not advance the scheduler, and on
  // the resume every timer goes on from where it stood.
  virtual void PauseChanged(bool paused) = 0;
  virtual void Program(ProgramAction action) = 0;
};

// The player's input, the same for every host: each host only translates its devices' events
// into these calls, and the router decides what reaches the game. It keeps what each source
// holds, the pause and the keys that belong to it, the player's own keys, the buttons' meaning
// on the screen shown now, and the program's keys.
class InputRouter {
 public:
  explicit InputRouter(InputHost& host) : host_(host) {}
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // Where the keys go; nothing between runs, when the pause is only recorded.
  void SetClient(WindowClient* client) { client_ = client; }
  WindowClient* client() const { return client_; }

  // Gives the game key `code` to `action`; a code already given keeps its first action.
  void SetOwnKeys(Action action, const std::vector<std::int16_t>& codes);
  // Forgets every key of the player's own: the game's keys act alone.
  void ClearOwnKeys() { own_keys_.clear(); }
  // The panels' language: with English ones, Y answers the closing panel as J does. Keys of
  // the player's own win over it.
  void SetLanguage(Language language) {
    language_ = language;
    menu_.SetGameLanguage(language);
  }
  // Whether losing the focus pauses a shift (settings: pause_on_focus_loss); yes unless set.
  void SetPauseOnFocusLoss(bool on) { pause_on_focus_loss_ = on; }
  // P and the Pause key reach the client as keys (a recording being watched pauses itself).
  void PauseKeysToClient(bool on) { pause_keys_to_client_ = on; }
  // A recording is being watched: the menu shows its rows, and who watches hears them taken
  // (after the menu has closed). Empty: nothing is watched.
  void OnWatching(std::function<void(MenuAsk)> watching) {
    menu_.ShowWatchingRows(static_cast<bool>(watching));
    watching_ = std::move(watching);
  }

  // A key of the keyboard. `place` tells its keys apart whatever the layout does meanwhile: a
  // release finds its press by it. `code` is the game key code it gives, nothing for a key the
  // game has no code for. `label` is the code of what the key's label says, where that can
  // differ from `code` (the sign keys, which move between layouts): the program's keys are
  // found by it; nothing when it is `code`. `alt`: an Alt key is down.
  void Key(std::uint32_t place, std::optional<std::int16_t> code, KeyChange change,
           bool alt = false, std::optional<std::int16_t> label = std::nullopt);
  // A button or direction of a controller or a touch surface, by its `place` on the device
  // (the D-pad's left and the stick's are two places meaning one button).
  void Button(InputSource source, std::uint32_t place, PadButton button, KeyChange change);
  // A touch control, by its `place` (the finger on it): it stands for the key the screen
  // shown now gives it, and comes up as what it went down as. Paused, a tap on the picture
  // resumes. A finger on Left lets go of the fingers on Right, and the other way round.
  void Touch(InputSource source, std::uint32_t place, TouchControl control, KeyChange change);
  // The touch controls to show now: bit i for TouchControl i, and kTouchPauseBit for the pause
  // button (a shift running). Paused, only the picture, which resumes.
  static constexpr int kTouchPauseBit = kTouchControls;
  // The menu button, on every screen; with the menu open the controls that choose in it.
  static constexpr int kTouchMenuBit = kTouchControls + 1;
  unsigned TouchControls() const;
  // A controller's Back button went down: pause or resume.
  void Back(InputSource source);
  // A controller's menu button (the north one) went down: the menu opens, or goes back as Esc
  // does. While the menu is open a controller's buttons choose in it as their keys would: the
  // directions, the south button and Start as Enter, the east one as Esc.
  void MenuButton(InputSource source);
  // A device went away: what it held is let go for the player.
  void SourceGone(InputSource source);
  // The window lost the focus: every key is let go for the player, and a shift pauses when
  // the game and the settings say so. Coming back does not resume.
  void FocusLost();

  // Pauses or resumes, as the way `by` does it.
  void TogglePause(PauseCause by);
  bool Paused() const { return paused_by_ != PauseCause::kNone; }
  // What paused the game, kNone when it runs.
  PauseCause PausedBy() const { return paused_by_; }

  // The menu: Esc opens it on every screen, as a pause (over any other pause), and closes it.
  // While it is open every key pressed is the menu's; a setting it changes is used at once.
  Menu& menu() { return menu_; }
  const Menu& menu() const { return menu_; }
  bool MenuOpen() const { return paused_by_ == PauseCause::kMenu; }
  // What the pause shows now.
  PauseLook Look() const { return {paused_by_, MenuOpen() ? menu_.Revision() : 0}; }

 private:
  // One input of one source.
  using Place = std::tuple<InputSource, std::uint32_t>;

  void Press(const Place& place, std::optional<std::int16_t> code, bool repeat, PauseCause by);
  void Let(const Place& place, bool by_player, PauseCause by);
  // A code going down or up for the player, through the pause.
  void PlayerKey(std::int16_t code, bool down, bool repeat, PauseCause by);
  // Lets go of every key the game holds, for the player; for a pause they are the pause's
  // until they come up.
  void ReleaseAll(bool for_pause);
  bool ProgramKey(std::uint32_t place, std::int16_t label, KeyChange change, bool alt);
  std::optional<std::int16_t> CodeOf(Action action) const;
  // A key going down (or repeating) that the menu takes: Esc, or any key while it is open.
  bool MenuKey(std::int16_t code, bool repeat);
  void OpenMenu();

  InputHost& host_;
  WindowClient* client_ = nullptr;
  std::map<std::int16_t, Action> own_keys_;
  // What each input holds down now; one that pressed while it meant nothing holds nothing
  // and is not listed.
  std::map<Place, std::int16_t> held_;
  // The codes the game holds.
  std::set<std::int16_t> down_;
  // Keys whose press the program took: their repeats and release are the program's too, even
  // when Alt is let go first.
  std::set<std::uint32_t> program_keys_;
  PauseKeys pause_keys_;
  PauseCause paused_by_ = PauseCause::kNone;
  bool pause_on_focus_loss_ = true;
  bool pause_keys_to_client_ = false;
  std::function<void(MenuAsk)> watching_;
  Language language_ = Language::kDanish;
  Menu menu_;
};

}  // namespace plontrik
