#pragma once
#include <cstdint>

#include "platform/window_layers.h"

namespace plontrik {

// What a host's window needs from the game: somewhere to send keys, and what to show.
class WindowClient {
 public:
  virtual ~WindowClient() = default;
  // Windows virtual key codes.
  virtual void KeyDown(std::int16_t code) = 0;
  virtual void KeyUp(std::int16_t code) = 0;
  virtual WindowLayers Layers() const = 0;
};

}  // namespace plontrik
