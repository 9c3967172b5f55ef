#include "game/frm_game.h"

namespace plontrik {

namespace {
// Codes outside the key arrays (above 200, or negative) have no slot and are ignored.
bool HasSlot(std::int16_t code) { return code >= 0 && code < kKeySlots; }
}  // namespace

void frmGame::Form_KeyDown(std::int16_t KeyCode, std::int16_t /*Shift*/) {
  if (HasSlot(KeyCode)) keyHeld[static_cast<std::size_t>(KeyCode)] = true;
}

void frmGame::Form_KeyUp(std::int16_t KeyCode, std::int16_t /*Shift*/) {
  if (HasSlot(KeyCode)) keyHeld[static_cast<std::size_t>(KeyCode)] = false;
  if (HasSlot(KeyCode)) keyPressed[static_cast<std::size_t>(KeyCode)] = true;
}

void frmGame::ReleaseKey(std::int16_t KeyCode) {
  if (HasSlot(KeyCode)) keyHeld[static_cast<std::size_t>(KeyCode)] = false;
}

}  // namespace plontrik
