#include "game/frm_game.h"
#include "platform/key_codes.h"

namespace plontrik {

void frmGame::tmrTid_Timer() {
  clockSeconds = static_cast<std::int16_t>(clockSeconds - 1);
  if (clockSeconds < 0) {
    clockMinutes = static_cast<std::int16_t>(clockMinutes - 1);
    if (clockMinutes < 0) {
      clockMinutes = 0;
      clockSeconds = 0;
      // A release that ended during play (every drop leaves a Space) must not act on the
      // closing panel or, after J, on the start panels.
      keyPressed[vk::Enter] = false;
      keyPressed[vk::Space] = false;
      keyPressed[vk::J] = false;
      keyPressed[vk::N] = false;
      sndPlaySoundA("\\lyd\\ching.wav", SND_ASYNC | SND_NODEFAULT);
      gameState = stShiftOver;
      return;
    }
    clockSeconds = 59;
  }
  ShowClock();
}

}  // namespace plontrik
