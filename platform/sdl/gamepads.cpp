#include "platform/sdl/gamepads.h"

#include "platform/key_codes.h"
#include "platform/sdl/keymap.h"
#include "session/settings.h"

namespace plontrik {

namespace {

// The inputs of a controller that are not buttons, numbered after SDL's buttons.
constexpr int kStickLeft = SDL_CONTROLLER_BUTTON_MAX;
constexpr int kStickRight = SDL_CONTROLLER_BUTTON_MAX + 1;

std::optional<PadButton> ButtonOf(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::kSouth;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::kEast;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::kStart;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case kStickLeft:
      return PadButton::kLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    case kStickRight:
      return PadButton::kRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::kUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::kDown;
    default:
      return std::nullopt;
  }
}

constexpr std::pair<std::string_view, Action> kActionKeys[] = {
    {"left", Action::kLeft}, {"right", Action::kRight}, {"drop", Action::kDrop},
    {"up", Action::kUp},     {"down", Action::kDown},   {"yes", Action::kYes},
    {"no", Action::kNo},
};

}  // namespace

Controls::Source Controls::KeyboardSource(const SDL_Keysym& key) {
  // By place, so that the release finds its press whatever the layout or NumLock did
  // meanwhile; a key SDL knows no place for, by its symbol.
  if (key.scancode != SDL_SCANCODE_UNKNOWN) return Source{1} << 40 | key.scancode;
  return Source{2} << 40 | static_cast<std::uint32_t>(key.sym);
}

Controls::Source Controls::PadSource(SDL_JoystickID pad, int input) {
  return Source{3} << 40 | Source{static_cast<std::uint32_t>(pad)} << 8 |
         static_cast<std::uint8_t>(input);
}

void Controls::UseSettings(const Settings& settings) {
  for (const auto& [name, action] : kActionKeys) {
    const std::optional<std::string> value = settings.Get(name);
    if (!value) continue;
    std::vector<SDL_Keycode> keys;
    if (!KeysFromNames(*value, keys).empty()) continue;  // the settings checked it already
    for (const SDL_Keycode key : keys) AddKey(key, action);
  }
  for (const std::string_view name : kControllerMappingKeys) {
    if (const std::optional<std::string> value = settings.Get(name)) mappings_.push_back(*value);
  }
}

void Controls::AddKey(SDL_Keycode key, Action action) { extra_keys_.emplace(key, action); }

std::string Controls::Start() {
  if (started_) return {};
  // SDL_GAMECONTROLLERCONFIG is read by SDL itself as it starts; the settings' mappings go on
  // top, before the controllers already connected are announced.
  for (const std::string& mapping : mappings_) SDL_GameControllerAddMapping(mapping.c_str());
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return SDL_GetError();
  started_ = true;
  return {};
}

std::optional<std::int16_t> Controls::CodeOf(Action action) const {
  switch (action) {
    case Action::kLeft:
      return vk::Left;
    case Action::kRight:
      return vk::Right;
    case Action::kDrop:
      return target_.ButtonKey(PadButton::kSouth);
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

void Controls::Press(Source source, std::optional<std::int16_t> code, bool repeat) {
  if (const auto it = held_.find(source); it != held_.end()) {
    // Held already: the keyboard's repeat, of the code the press gave.
    target_.PlayerKey(it->second, true, true);
    return;
  }
  if (!code) return;
  held_.emplace(source, *code);
  target_.PlayerKey(*code, true, repeat);
}

void Controls::Let(Source source, bool by_player) {
  const auto it = held_.find(source);
  if (it == held_.end()) return;
  const std::int16_t code = it->second;
  held_.erase(it);
  for (const auto& [other, other_code] : held_) {
    if (other_code == code) return;  // still held by another source
  }
  if (by_player) {
    target_.PlayerKey(code, false, false);
  } else {
    target_.LetGo(code);
  }
}

void Controls::Key(const SDL_KeyboardEvent& key) {
  const Source source = KeyboardSource(key.keysym);
  if (key.type == SDL_KEYUP) {
    // SDL lets go of the keys itself as the focus goes, and only then says the focus went.
    Let(source, !(focused_ && SDL_GetKeyboardFocus() == nullptr));
    return;
  }
  if (held_.count(source) == 0 && key.repeat) {
    // The repeat of a key whose press the host let go (the focus went and came back while it
    // was held): it is not pressed again.
    return;
  }
  std::optional<std::int16_t> code;
  if (const auto extra = extra_keys_.find(key.keysym.sym); extra != extra_keys_.end()) {
    code = CodeOf(extra->second);
  } else {
    code = VirtualKeyFor(key.keysym.sym, key.keysym.scancode, key.keysym.mod);
  }
  Press(source, code, key.repeat != 0);
}

void Controls::Button(SDL_JoystickID pad, int button, bool down) {
  if (button == SDL_CONTROLLER_BUTTON_BACK) {
    if (down) target_.Back();
    return;
  }
  const Source source = PadSource(pad, button);
  if (!down) {
    // A controller pulled out lets go of its buttons before it says it is gone.
    const auto it = pads_.find(pad);
    const bool attached = it != pads_.end() && SDL_GameControllerGetAttached(it->second);
    Let(source, attached);
    return;
  }
  const std::optional<PadButton> meaning = ButtonOf(button);
  if (!meaning) return;
  Press(source, target_.ButtonKey(*meaning));
}

void Controls::Stick(SDL_JoystickID pad, int value) {
  int& was = stick_[pad];
  int now = was;
  if (value <= -kStickPress) {
    now = -1;
  } else if (value >= kStickPress) {
    now = 1;
  } else if (value > -kStickRelease && value < kStickRelease) {
    now = 0;
  }
  if (now == was) return;
  const auto it = pads_.find(pad);
  const bool attached = it != pads_.end() && SDL_GameControllerGetAttached(it->second);
  if (was != 0) Let(PadSource(pad, was < 0 ? kStickLeft : kStickRight), attached);
  was = now;
  if (now != 0 && attached) {
    Press(PadSource(pad, now < 0 ? kStickLeft : kStickRight),
          target_.ButtonKey(now < 0 ? PadButton::kLeft : PadButton::kRight));
  }
}

void Controls::Added(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (!pad) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // Announced twice (at start and as it is plugged in) it is opened once.
  if (!pads_.emplace(id, pad).second) SDL_GameControllerClose(pad);
}

void Controls::LetDevice(SDL_JoystickID pad) {
  std::vector<Source> sources;
  for (int input = 0; input <= kStickRight; ++input) {
    if (held_.count(PadSource(pad, input))) sources.push_back(PadSource(pad, input));
  }
  for (const Source source : sources) Let(source, false);
}

void Controls::Removed(SDL_JoystickID pad) {
  LetDevice(pad);
  stick_.erase(pad);
  if (const auto it = pads_.find(pad); it != pads_.end()) {
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
  }
}

bool Controls::Take(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(e.key);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      Added(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Removed(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (pads_.count(e.cbutton.which)) {
        Button(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX && pads_.count(e.caxis.which)) {
        Stick(e.caxis.which, e.caxis.value);
      }
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
      return false;
    default:
      return e.type >= SDL_CONTROLLERAXISMOTION && e.type <= SDL_CONTROLLERSENSORUPDATE;
  }
}

void Controls::Poll() {
  if (!started_) return;
  SDL_GameControllerUpdate();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE) >
         0) {
    Take(e);
  }
}

}  // namespace plontrik
