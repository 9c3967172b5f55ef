/*
 * Turns SDL's keyboard and controller events into calls on the input router. Take sorts each
 * event: keys go through Key, and a controller's buttons and left stick go through Button and
 * Stick, but only for controllers that Added opened and keeps in pads_. UseSettings must come
 * before Start, since Start adds the stored mappings just before SDL announces the controllers
 * already connected. Poll does nothing until Start succeeds. A release is marked kLetGo rather
 * than kUp when the focus or the controller has gone, so the router can tell it from the player's
 * own.
 */
#include "hosts/sdl/gamepads.h"

#include "hosts/sdl/keymap.h"
#include "platform/key_codes.h"
#include "session/player_settings.h"
#include "session/settings.h"

namespace plontrik {

namespace {

// The inputs of a controller that are not buttons, numbered after SDL's buttons.
constexpr int kStickLeft = SDL_CONTROLLER_BUTTON_MAX;
// Both stick places lie past every SDL button number, so a stick direction and the d-pad button of
// the same meaning stay separate places in the router and are released apart.
constexpr int kStickRight = SDL_CONTROLLER_BUTTON_MAX + 1;

// The d-pad and the stick share a meaning but not a place. Back and Y are taken before this is
// asked, and any other button gives nothing and is dropped.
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

// A key by its place, so that the release finds its press whatever the layout or NumLock did
// meanwhile; a key SDL knows no place for, by its symbol.
std::uint32_t KeyPlace(const SDL_Keysym& key) {
  // SDL's scancodes are small numbers, so the top bit keeps a place made from a symbol apart from
  // every scancode.
  if (key.scancode != SDL_SCANCODE_UNKNOWN) return static_cast<std::uint32_t>(key.scancode);
  return 0x80000000u | static_cast<std::uint32_t>(key.sym);
}

}  // namespace

void Controls::UseSettings(const Settings& settings) {
  UseInputSettings(router_, settings);
  for (const std::string_view name : kControllerMappingKeys) {
    if (const std::optional<std::string> value = settings.Get(name)) mappings_.push_back(*value);
  }
}

std::string Controls::Start() {
  // A second call returns the same empty string as a first success.
  if (started_) return {};
  // SDL_GAMECONTROLLERCONFIG is read by SDL itself as it starts; the settings' mappings go on
  // top, before the controllers already connected are announced.
  for (const std::string& mapping : mappings_) SDL_GameControllerAddMapping(mapping.c_str());
  // On failure started_ stays false, so Poll keeps doing nothing and a later Start tries again,
  // adding the mappings once more.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return SDL_GetError();
  started_ = true;
  return {};
}

void Controls::Key(const SDL_KeyboardEvent& key) {
  const std::uint32_t place = KeyPlace(key.keysym);
  // The code may be nothing for a key with no virtual key; the place still lets the router pair
  // its press with its release.
  const std::optional<std::int16_t> code =
      VirtualKeyFor(key.keysym.sym, key.keysym.scancode, key.keysym.mod);
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  const std::int16_t label = LabelKeyFor(key.keysym.sym, code);
  KeyChange change = KeyChange::kDown;
  if (key.type == SDL_KEYUP) {
    // SDL lets go of the keys itself as the focus goes, and only then says the focus went.
    change = focused_ && SDL_GetKeyboardFocus() == nullptr ? KeyChange::kLetGo : KeyChange::kUp;
  } else if (key.repeat) {
    // A repeat is only looked for on presses.
    change = KeyChange::kRepeat;
  }
  router_.Key(place, code, change, alt, label);
}

bool Controls::Attached(SDL_JoystickID pad) const {
  const auto it = pads_.find(pad);
  // A controller that SDL has already marked detached counts as gone, so its releases become
  // kLetGo.
  return it != pads_.end() && SDL_GameControllerGetAttached(it->second);
}

void Controls::Button(SDL_JoystickID pad, int button, bool down) {
  // Back and Y act only as they go down; their releases never reach the router.
  if (button == SDL_CONTROLLER_BUTTON_BACK) {
    if (down) router_.Back(InputSource::Pad(pad));
    return;
  }
  if (button == SDL_CONTROLLER_BUTTON_Y) {
    if (down) router_.MenuButton(InputSource::Pad(pad));
    return;
  }
  const std::optional<PadButton> meaning = ButtonOf(button);
  if (!meaning) return;
  const auto place = static_cast<std::uint32_t>(button);
  // A controller pulled out lets go of its buttons before it says it is gone.
  const KeyChange change = down            ? KeyChange::kDown
                           : Attached(pad) ? KeyChange::kUp
                                           : KeyChange::kLetGo;
  router_.Button(InputSource::Pad(pad), place, *meaning, change);
}

void Controls::Stick(SDL_JoystickID pad, int value) {
  // A controller seen for the first time gets an entry at rest (0). For example, from rest a value
  // of 13000 gives 1; a later 10000 falls in neither band and keeps 1; only 8000, inside ±9000,
  // brings it back to 0.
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
  const bool attached = Attached(pad);
  const auto direction = [](int side) {
    return std::pair{static_cast<std::uint32_t>(side < 0 ? kStickLeft : kStickRight),
                     side < 0 ? PadButton::kLeft : PadButton::kRight};
  };
  // The old direction is released before the new one is pressed, so a swing straight across never
  // holds both.
  if (was != 0) {
    const auto [place, button] = direction(was);
    router_.Button(InputSource::Pad(pad), place, button,
                   attached ? KeyChange::kUp : KeyChange::kLetGo);
  }
  was = now;
  // A detached controller gets only the release, never a new press.
  if (now != 0 && attached) {
    const auto [place, button] = direction(now);
    router_.Button(InputSource::Pad(pad), place, button, KeyChange::kDown);
  }
}

void Controls::Added(int device_index) {
  // A device SDL cannot use as a game controller is ignored.
  if (!SDL_IsGameController(device_index)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (!pad) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // Announced twice (at start and as it is plugged in) it is opened once.
  if (!pads_.emplace(id, pad).second) SDL_GameControllerClose(pad);
}

void Controls::Removed(SDL_JoystickID pad) {
  // The router hears of the loss even for a controller that was never opened here.
  router_.SourceGone(InputSource::Pad(pad));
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
      // Events from controllers not opened here are still taken, but go nowhere.
      if (pads_.count(e.cbutton.which)) {
        Button(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      // Every other axis is taken and dropped.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX && pads_.count(e.caxis.which)) {
        Stick(e.caxis.which, e.caxis.value);
      }
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
      // False, so the host sees the focus change as well.
      return false;
    default:
      // This relies on SDL numbering all controller events in one run, from axis motion to sensor
      // updates.
      return e.type >= SDL_CONTROLLERAXISMOTION && e.type <= SDL_CONTROLLERSENSORUPDATE;
  }
}

void Controls::Poll() {
  if (!started_) return;
  // Only controller events are taken from the queue, so the window's own events stay there for the
  // host's loop.
  SDL_GameControllerUpdate();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE) >
         0) {
    Take(e);
  }
}

}  // namespace plontrik
