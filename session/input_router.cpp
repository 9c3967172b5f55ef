#include "session/input_router.h"

#include "platform/key_codes.h"
#include "session/player_settings.h"

namespace plontrik {

namespace {

// The key a controller's button is in the menu.
std::int16_t MenuKeyOf(PadButton button) {
  switch (button) {
    case PadButton::kSouth:
    case PadButton::kStart:
      return vk::Enter;
    case PadButton::kEast:
      return kVkEscape;
    case PadButton::kLeft:
      return vk::Left;
    case PadButton::kRight:
      return vk::Right;
    case PadButton::kUp:
      return vk::Up;
    case PadButton::kDown:
      return vk::Down;
  }
  return 0;
}

// The key a touch control is in the menu: the directions, OK and the drop as Enter, No and
// the picture as Esc.
std::optional<std::int16_t> MenuKeyOf(TouchControl control) {
  switch (control) {
    case TouchControl::kLeft:
      return vk::Left;
    case TouchControl::kRight:
      return vk::Right;
    case TouchControl::kUp:
      return vk::Up;
    case TouchControl::kDown:
      return vk::Down;
    case TouchControl::kOk:
    case TouchControl::kDrop:
      return vk::Enter;
    case TouchControl::kNo:
    case TouchControl::kPicture:
      return kVkEscape;
    case TouchControl::kYes:
      return std::nullopt;
  }
  return std::nullopt;
}

// The program's keys, as game key codes: F11, Enter (the keypad's too), the plus and minus
// signs (the row's and the keypad's), and 0.
constexpr std::int16_t kVkF11 = 122;
constexpr std::int16_t kVkPlus = 187;
constexpr std::int16_t kVkMinus = 189;
constexpr std::int16_t kVkAdd = 107;
constexpr std::int16_t kVkSubtract = 109;
constexpr std::int16_t kVk0 = '0';
constexpr std::int16_t kVkY = 'Y';

PauseCause CauseOf(InputSource source) {
  switch (source.kind) {
    case InputSource::Kind::kKeyboard:
      return PauseCause::kKeyboard;
    case InputSource::Kind::kTouch:
      return PauseCause::kTouch;
    case InputSource::Kind::kPad:
      break;
  }
  return PauseCause::kController;
}

}  // namespace

void InputRouter::SetOwnKeys(Action action, const std::vector<std::int16_t>& codes) {
  for (const std::int16_t code : codes) own_keys_.emplace(code, action);
}

std::optional<std::int16_t> InputRouter::CodeOf(Action action) const {
  switch (action) {
    case Action::kLeft:
      return vk::Left;
    case Action::kRight:
      return vk::Right;
    case Action::kDrop:
      return client_ ? client_->ButtonKey(PadButton::kSouth) : std::nullopt;
    case Action::kUp:
      return vk::Up;
    case Action::kDown:
      return vk::Down;
    case Action::kYes:
      return vk::J;
    case Action::kNo:
      return vk::N;
  }
  return std::nullopt;
}

bool InputRouter::ProgramKey(std::uint32_t place, std::int16_t label, KeyChange change, bool alt) {
  if (change == KeyChange::kUp || change == KeyChange::kLetGo) {
    return program_keys_.erase(place) > 0;
  }
  if (change == KeyChange::kRepeat) return program_keys_.count(place) > 0;
  std::optional<ProgramAction> action;
  if (label == kVkF11 || (alt && label == vk::Enter)) {
    action = ProgramAction::kToggleFullscreen;
  } else if (alt && (label == kVkPlus || label == kVkAdd)) {
    action = ProgramAction::kLarger;
  } else if (alt && (label == kVkMinus || label == kVkSubtract)) {
    action = ProgramAction::kSmaller;
  } else if (alt && label == kVk0) {
    action = ProgramAction::kAutomaticSize;
  }
  if (!action) return false;
  program_keys_.insert(place);
  host_.Program(*action);
  return true;
}

void InputRouter::OpenMenu() {
  menu_.Opened();
  if (Paused()) {
    // Over another pause: time stands already, and the menu's way back is its own.
    paused_by_ = PauseCause::kMenu;
    return;
  }
  TogglePause(PauseCause::kMenu);
}

bool InputRouter::MenuKey(std::int16_t code, bool repeat) {
  if (!MenuOpen()) {
    if (code != kVkEscape || repeat) return false;
    OpenMenu();
    return true;
  }
  // The player's own keys choose in the menu as the game's keys they stand for.
  std::int16_t stands_for = code;
  if (const auto own = own_keys_.find(code); own != own_keys_.end()) {
    stands_for = own->second == Action::kDrop ? vk::Enter : CodeOf(own->second).value_or(code);
  }
  const MenuAsk ask = menu_.Press(code, stands_for);
  switch (ask) {
    case MenuAsk::kNothing:
      break;
    case MenuAsk::kClose:
      TogglePause(PauseCause::kMenu);
      break;
    case MenuAsk::kSettingsUsed:
      own_keys_.clear();
      UseInputSettings(*this, menu_.settings());
      break;
    case MenuAsk::kFullscreen:
      host_.Program(ProgramAction::kToggleFullscreen);
      break;
    case MenuAsk::kLarger:
      host_.Program(ProgramAction::kLarger);
      break;
    case MenuAsk::kSmaller:
      host_.Program(ProgramAction::kSmaller);
      break;
    case MenuAsk::kQuit:
      host_.Program(ProgramAction::kQuit);
      break;
    case MenuAsk::kWatchFromStart:
    case MenuAsk::kStopWatching:
      TogglePause(PauseCause::kMenu);
      if (watching_) watching_(ask);
      break;
  }
  return true;
}

void InputRouter::Key(std::uint32_t place, std::optional<std::int16_t> code, KeyChange change,
                      bool alt, std::optional<std::int16_t> label) {
  if (ProgramKey(place, label ? *label : code.value_or(0), change, alt)) return;
  const Place at{InputSource::Keyboard(), place};
  // The menu's keys are never held for the game: their release after it closes is nobody's. A
  // key held from before it opened repeats into the pause, not the menu.
  if (code && (change == KeyChange::kDown || (change == KeyChange::kRepeat && !held_.count(at))) &&
      MenuKey(*code, change == KeyChange::kRepeat)) {
    return;
  }
  switch (change) {
    case KeyChange::kUp:
      Let(at, true, PauseCause::kKeyboard);
      return;
    case KeyChange::kLetGo:
      Let(at, false, PauseCause::kKeyboard);
      return;
    case KeyChange::kRepeat:
      // The repeat of a key whose press was let go (the focus went and came back while it was
      // held): it is not pressed again.
      if (held_.count(at) == 0) return;
      Press(at, code, true, PauseCause::kKeyboard);
      return;
    case KeyChange::kDown:
      break;
  }
  if (code) {
    if (const auto own = own_keys_.find(*code); own != own_keys_.end()) {
      code = CodeOf(own->second);
    } else if (*code == kVkY && language_ == Language::kEnglish) {
      // The English panel asks (Y/N): Y is the game's J, and J still answers as well.
      code = vk::J;
    }
  }
  Press(at, code, false, PauseCause::kKeyboard);
}

void InputRouter::Button(InputSource source, std::uint32_t place, PadButton button,
                         KeyChange change) {
  const Place at{source, place};
  switch (change) {
    case KeyChange::kUp:
      Let(at, true, CauseOf(source));
      return;
    case KeyChange::kLetGo:
      Let(at, false, CauseOf(source));
      return;
    case KeyChange::kRepeat:
      if (held_.count(at) > 0) Press(at, std::nullopt, true, CauseOf(source));
      return;
    case KeyChange::kDown:
      if (MenuOpen() && held_.count(at) == 0) {
        MenuKey(MenuKeyOf(button), false);
        return;
      }
      // What the button means on the screen shown now; it comes up as what it went down as.
      Press(at, client_ ? client_->ButtonKey(button) : std::nullopt, false, CauseOf(source));
      return;
  }
}

void InputRouter::Touch(InputSource source, std::uint32_t place, TouchControl control,
                        KeyChange change) {
  const Place at{source, place};
  switch (change) {
    case KeyChange::kUp:
      Let(at, true, CauseOf(source));
      return;
    case KeyChange::kLetGo:
      Let(at, false, CauseOf(source));
      return;
    case KeyChange::kRepeat:
      return;  // a finger resting on a control repeats nothing
    case KeyChange::kDown:
      break;
  }
  if (MenuOpen()) {
    // The menu's controls choose in it as their keys would; the picture goes back as Esc.
    if (const auto key = MenuKeyOf(control)) MenuKey(*key, false);
    return;
  }
  if (Paused()) {
    // The pause panel tells a touch player to tap the picture; other fingers belong to the
    // pause, as keys pressed in it do.
    if (control == TouchControl::kPicture) TogglePause(CauseOf(source));
    return;
  }
  const std::optional<std::int16_t> code = client_ ? client_->TouchKey(control) : std::nullopt;
  if (code == vk::Left || code == vk::Right) {
    // Two thumbs on the walk: the zone touched last wins, as a thumb moving across expects,
    // where the rules would keep walking left. The other zone's fingers are let go for the
    // player until one touches it again; keys keep the rules' order.
    const std::int16_t other = *code == vk::Left ? vk::Right : vk::Left;
    std::vector<Place> others;
    for (const auto& [input, its_code] : held_) {
      if (std::get<0>(input).kind == InputSource::Kind::kTouch && its_code == other) {
        others.push_back(input);
      }
    }
    for (const Place& input : others) Let(input, false, CauseOf(source));
  }
  Press(at, code, false, CauseOf(source));
}

unsigned InputRouter::TouchControls() const {
  if (!client_) return 0;
  if (MenuOpen()) {
    unsigned shown = 1u << kTouchMenuBit;
    for (int i = 0; i < kTouchControls; ++i) {
      if (MenuKeyOf(static_cast<TouchControl>(i))) shown |= 1u << i;
    }
    return shown;
  }
  if (Paused()) return 1u << static_cast<int>(TouchControl::kPicture) | 1u << kTouchMenuBit;
  unsigned shown = 1u << kTouchMenuBit;
  if (client_->PausesOnFocusLoss()) shown |= 1u << kTouchPauseBit;
  for (int i = 0; i < kTouchControls; ++i) {
    if (client_->TouchKey(static_cast<TouchControl>(i))) shown |= 1u << i;
  }
  return shown;
}

void InputRouter::Back(InputSource source) { TogglePause(CauseOf(source)); }

void InputRouter::MenuButton(InputSource) { MenuKey(kVkEscape, false); }

void InputRouter::SourceGone(InputSource source) {
  std::vector<Place> places;
  for (const auto& [at, code] : held_) {
    if (std::get<0>(at) == source) places.push_back(at);
  }
  for (const Place& at : places) Let(at, false, CauseOf(source));
}

void InputRouter::FocusLost() {
  ReleaseAll(false);
  if (pause_on_focus_loss_ && !Paused() && client_ && client_->PausesOnFocusLoss()) {
    TogglePause(PauseCause::kFocusLoss);
  }
}

void InputRouter::Press(const Place& at, std::optional<std::int16_t> code, bool repeat,
                        PauseCause by) {
  if (const auto it = held_.find(at); it != held_.end()) {
    // Held already: a repeat, of the code the press gave.
    PlayerKey(it->second, true, true, by);
    return;
  }
  if (!code) return;
  held_.emplace(at, *code);
  PlayerKey(*code, true, repeat, by);
}

void InputRouter::Let(const Place& at, bool by_player, PauseCause by) {
  const auto it = held_.find(at);
  if (it == held_.end()) return;
  const std::int16_t code = it->second;
  held_.erase(it);
  for (const auto& [other, other_code] : held_) {
    if (other_code == code) return;  // still held by another input
  }
  if (by_player) {
    PlayerKey(code, false, false, by);
    return;
  }
  if (IsPauseKey(code)) return;
  pause_keys_.Drop(code);
  if (down_.erase(code) > 0 && client_) client_->KeyRelease(code);
}

void InputRouter::PlayerKey(std::int16_t code, bool down, bool repeat, PauseCause by) {
  if (IsPauseKey(code) && !pause_keys_to_client_) {
    // Held down, the key toggles once; its repeats and release are nobody's.
    if (down && !repeat) TogglePause(by);
    return;
  }
  if (!client_ || !pause_keys_.Passes(code, down, Paused())) return;
  if (down) {
    down_.insert(code);
    client_->KeyDown(code);
  } else {
    down_.erase(code);
    client_->KeyUp(code);
  }
}

void InputRouter::ReleaseAll(bool for_pause) {
  // Keys held when the focus goes would never see their release; they are let go for the
  // player, so the worker does not walk on by himself and nothing counts as a press.
  const std::set<std::int16_t> held = std::move(down_);
  down_.clear();
  if (client_) {
    for (const std::int16_t code : held) client_->KeyRelease(code);
  }
  // A pause keeps the focus: the keys' releases still come, and are the pause's.
  if (for_pause) {
    pause_keys_.Began(held);
    return;
  }
  // Nor do the program's keys or any input's: the next press of each is a new one.
  program_keys_.clear();
  pause_keys_.Forget();
  held_.clear();
}

void InputRouter::TogglePause(PauseCause by) {
  if (!Paused()) {
    ReleaseAll(true);
    paused_by_ = by == PauseCause::kNone ? PauseCause::kKeyboard : by;
    host_.PauseChanged(true);
  } else {
    paused_by_ = PauseCause::kNone;
    host_.PauseChanged(false);
  }
}

}  // namespace plontrik
