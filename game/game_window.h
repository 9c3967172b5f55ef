#pragma once
#include "game/frm_game.h"
#include "platform/window_client.h"

namespace plontrik {

// What the game's window shows now, written over `into` in place (render/window.cpp).
void FillLayers(const frmGame& game, WindowLayers& into);

// Hands a host window's keys to the game's key handlers and shows the game's scene.
class GameWindow : public WindowClient {
 public:
  explicit GameWindow(frmGame& game) : game_(game) {}
  void KeyDown(std::int16_t code) override { game_.Form_KeyDown(code, 0); }
  void KeyUp(std::int16_t code) override { game_.Form_KeyUp(code, 0); }
  void KeyRelease(std::int16_t code) override { game_.ReleaseKey(code); }
  void Layers(WindowLayers& into) const override { FillLayers(game_, into); }
  bool WaitsForKey() const override { return game_.WaitsForKey(); }
  // Only a shift runs against the clock; the panels wait for a key whatever happens.
  bool PausesOnFocusLoss() const override { return game_.gameState == stPlaying; }

 private:
  frmGame& game_;
};

}  // namespace plontrik
