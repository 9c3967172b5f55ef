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
  // The touch screen's controls: a tap on the picture is the key a one-key panel waits for;
  // the shift-length panel has its own three, the closing panel its two answers (a tap on the
  // picture there would answer a question the player may not have read), the yard the walk
  // and the drop.
  std::optional<std::int16_t> TouchKey(TouchControl control) const override {
    switch (game_.gameState) {
      case stIntro:
      case stReady:
        if (control == TouchControl::kPicture) return vk::Space;
        return std::nullopt;
      case stChooseTime:
        if (control == TouchControl::kUp) return vk::Up;
        if (control == TouchControl::kDown) return vk::Down;
        if (control == TouchControl::kOk || control == TouchControl::kPicture) return vk::Enter;
        return std::nullopt;
      case stPlaying:
        if (control == TouchControl::kLeft) return vk::Left;
        if (control == TouchControl::kRight) return vk::Right;
        if (control == TouchControl::kDrop) return vk::Space;
        return std::nullopt;
      case stShiftOver:
        if (control == TouchControl::kYes) return vk::J;
        if (control == TouchControl::kNo) return vk::N;
        return std::nullopt;
    }
    return std::nullopt;
  }

 private:
  frmGame& game_;
};

}  // namespace plontrik
