#pragma once
#include <cstdint>
#include <optional>

#include "platform/window_layers.h"

namespace plontrik {

// A game controller's buttons and directions, by their place on the pad (the south button is
// A on some makers' pads and a cross on others').
enum class PadButton { kSouth, kEast, kStart, kLeft, kRight, kUp, kDown };

// The controls a touch screen shows beside the picture, and the picture itself: each stands
// for one key on the screens that have it, and is not shown on the others.
enum class TouchControl { kLeft, kRight, kDrop, kUp, kDown, kOk, kYes, kNo, kPicture };
constexpr int kTouchControls = 9;

// What a host's window needs from the game: somewhere to send keys, and what to show.
class WindowClient {
 public:
  virtual ~WindowClient() = default;
  // Windows virtual key codes.
  virtual void KeyDown(std::int16_t code) = 0;
  virtual void KeyUp(std::int16_t code) = 0;
  // A key the host let go for the player (the window lost the focus, a device went away): it
  // is no longer held, but the player did not release it, so it counts as no key press.
  virtual void KeyRelease(std::int16_t code) = 0;
  // Fills `into` with what the window shows now. The host asks on every pass of its loop and
  // hands back the same storage each time, so a pass where nothing changed allocates nothing.
  virtual void Layers(WindowLayers& into) const = 0;
  // True while only a key can change what the game does or shows: every tick until then
  // leaves it as it is. A host may then sleep until a key comes and run the ticks that fell due
  // meanwhile, in order, before handing it over.
  virtual bool WaitsForKey() const { return false; }
  // Whether losing the focus now should pause the game (when the player's settings allow):
  // the host keeps the pause, the game says when there is something running to stand still.
  virtual bool PausesOnFocusLoss() const { return false; }
  // The key a game controller's button stands for on the screen shown now, or nothing: the
  // host knows the buttons, the game its screens.
  virtual std::optional<std::int16_t> ButtonKey(PadButton) const { return std::nullopt; }
  // The key a touch control stands for on the screen shown now; nothing when this screen
  // has no such control, which the host then does not show.
  virtual std::optional<std::int16_t> TouchKey(TouchControl) const { return std::nullopt; }
};

}  // namespace plontrik
