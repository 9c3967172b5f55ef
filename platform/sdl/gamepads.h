#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_client.h"

namespace plontrik {

class Settings;

// Where the controls send what they make of the player's keys and buttons: one stream per key
// code, down (again with each repeat) and then up once, as a keyboard would give it.
class KeyTarget {
 public:
  virtual ~KeyTarget() = default;
  // What a controller's button, or a key the player gave to drop, stands for on the screen
  // shown now.
  virtual std::optional<std::int16_t> ButtonKey(PadButton button) const = 0;
  // A key code going down or up for the player.
  virtual void PlayerKey(std::int16_t code, bool down, bool repeat) = 0;
  // A key code let go for the player (its device went away, the window lost the focus): held
  // no more, and no press.
  virtual void LetGo(std::int16_t code) = 0;
  // The controller's Back button: pause or resume.
  virtual void Back() = 0;
};

// The game's actions that the player can give keys of their own (settings keys of the same
// names), and the key code each makes; drop makes what the south button makes.
enum class Action { kLeft, kRight, kDrop, kUp, kDown, kYes, kNo };

// The keyboard and the game controllers, turned into the game's key codes. A code held by
// several sources at once (Left on the keyboard and on the D-pad, two controllers) is one key:
// it goes down with the first and comes up, as a press, with the last.
class Controls {
 public:
  // The stick counts as a direction past this much of its travel (of 32767), and stops
  // counting back within kStickRelease, so that a stick resting near the edge does not
  // flicker.
  static constexpr int kStickPress = 12000;
  static constexpr int kStickRelease = 9000;

  explicit Controls(KeyTarget& target) : target_(target) {}
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;

  // The player's own keys and controller mappings from the settings (left, right, drop, up,
  // down, yes, no; controller_mapping and its numbered fellows).
  void UseSettings(const Settings& settings);
  // Gives `key` (an SDL key code) to `action`; a key already given keeps its first action.
  void AddKey(SDL_Keycode key, Action action);

  // Opens SDL's game controller support: the controllers already connected arrive as
  // device-added events. Returns why not, or nothing.
  std::string Start();
  bool Started() const { return started_; }
  // How many controllers are open now.
  int Connected() const { return static_cast<int>(pads_.size()); }

  // A key event that is not the program's.
  void Key(const SDL_KeyboardEvent& key);
  // Takes the controller events (and notes the window's focus, which the host handles too);
  // false for every other event.
  bool Take(const SDL_Event& e);
  // Reads the controllers without asking the window for its events: SDL only reads them
  // when asked, and they do not wake a window sleeping on its display connection.
  void Poll();
  // The window lost the focus and the host let go of every key: the sources are forgotten,
  // and their releases when they come are nobody's.
  void Forget() { held_.clear(); }

 private:
  // A key, button or direction, by its device: the keyboard's keys by place, a controller's
  // by its instance and input.
  using Source = std::uint64_t;
  static Source KeyboardSource(const SDL_Keysym& key);
  static Source PadSource(SDL_JoystickID pad, int input);

  void Press(Source source, std::optional<std::int16_t> code, bool repeat = false);
  void Let(Source source, bool by_player);
  void LetDevice(SDL_JoystickID pad);
  std::optional<std::int16_t> CodeOf(Action action) const;
  void Button(SDL_JoystickID pad, int button, bool down);
  void Stick(SDL_JoystickID pad, int value);
  void Added(int device_index);
  void Removed(SDL_JoystickID pad);

  KeyTarget& target_;
  bool started_ = false;
  std::vector<std::string> mappings_;
  std::map<SDL_Keycode, Action> extra_keys_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  // What each source holds down now; a source that pressed while its button meant nothing
  // holds nothing and is not listed.
  std::map<Source, std::int16_t> held_;
  // Where each controller's left stick points now: -1, 0 or 1.
  std::map<SDL_JoystickID, int> stick_;
  // Whether the window had the focus: SDL lets go of the keys itself when it goes, just before
  // saying so, and those releases are not the player's.
  bool focused_ = false;
};

// The settings keys that add controller mappings: one mapping each, since a mapping is full of
// commas of its own.
inline constexpr std::string_view kControllerMappingKeys[] = {
    "controller_mapping", "controller_mapping_2", "controller_mapping_3", "controller_mapping_4"};

}  // namespace plontrik
