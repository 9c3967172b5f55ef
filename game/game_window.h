#pragma once
#include "game/frm_game.h"
#include "platform/key_codes.h"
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
  // South and Start give the key the screen waits for; in the yard south lets go and Start is
  // nothing, and the D-pad's up and down only choose the shift's length.
  std::optional<std::int16_t> ButtonKey(PadButton button) const override {
    const auto state = game_.gameState;
    const std::int16_t confirm = state == stChooseTime  ? vk::Enter
                                 : state == stShiftOver ? vk::J
                                                        : vk::Space;
    switch (button) {
      case PadButton::kSouth:
        return confirm;
      case PadButton::kStart:
        if (state == stPlaying) return std::nullopt;
        return confirm;
      case PadButton::kEast:
        if (state == stShiftOver) return vk::N;
        return std::nullopt;
      case PadButton::kLeft:
        return vk::Left;
      case PadButton::kRight:
        return vk::Right;
      case PadButton::kUp:
      case PadButton::kDown:
        if (state != stChooseTime) return std::nullopt;
        return button == PadButton::kUp ? vk::Up : vk::Down;
    }
    return std::nullopt;
  }

 private:
  frmGame& game_;
};

}  // namespace plontrik
