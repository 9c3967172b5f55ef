#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_client.h"
#include "session/input_router.h"

namespace plontrik {

class Settings;

// The keyboard and the game controllers as SDL gives them, handed to the input router: keys
// by their place with the game key code each gives, a controller's buttons and stick by their
// meaning. Here is only what is SDL's: opening and closing the controllers, their mappings,
// the stick's thresholds, and the releases SDL makes itself as the focus goes.
class Controls {
 public:
  // The stick counts as a direction past this much of its travel (of 32767), and stops
  // counting back within kStickRelease, so that a stick resting near the edge does not
  // flicker.
  static constexpr int kStickPress = 12000;
  static constexpr int kStickRelease = 9000;

  explicit Controls(InputRouter& router) : router_(router) {}
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;

  // The player's own keys and pausing on focus loss go to the router (UseInputSettings); the
  // controller mappings (controller_mapping and its numbered fellows) are kept for Start.
  void UseSettings(const Settings& settings);

  // Opens SDL's game controller support: the controllers already connected arrive as
  // device-added events. Returns why not, or nothing.
  std::string Start();
  bool Started() const { return started_; }
  // How many controllers are open now.
  int Connected() const { return static_cast<int>(pads_.size()); }

  // A key event.
  void Key(const SDL_KeyboardEvent& key);
  // Takes the key and controller events (and notes the window's focus, which the host
  // handles too); false for every other event.
  bool Take(const SDL_Event& e);
  // Reads the controllers without asking the window for its events: SDL only reads them
  // when asked, and they do not wake a window sleeping on its display connection.
  void Poll();

 private:
  bool Attached(SDL_JoystickID pad) const;
  void Button(SDL_JoystickID pad, int button, bool down);
  void Stick(SDL_JoystickID pad, int value);
  void Added(int device_index);
  void Removed(SDL_JoystickID pad);

  InputRouter& router_;
  bool started_ = false;
  std::vector<std::string> mappings_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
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
