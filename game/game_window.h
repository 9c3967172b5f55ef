#pragma once
#include "game/frm_game.h"
#include "platform/window_client.h"

namespace plontrik {

// Hands a host window's keys to the game's key handlers and shows the game's scene.
class GameWindow : public WindowClient {
 public:
  explicit GameWindow(frmGame& game) : game_(game) {}
  void KeyDown(std::int16_t code) override { game_.Form_KeyDown(code, 0); }
  void KeyUp(std::int16_t code) override { game_.Form_KeyUp(code, 0); }
  void KeyRelease(std::int16_t code) override { game_.ReleaseKey(code); }
  WindowLayers Layers() const override { return game_.Layers(); }

 private:
  frmGame& game_;
};

}  // namespace plontrik
