#include "game/frm_game.h"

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
      keyPressed[13] = false;
      keyPressed[32] = false;
      keyPressed[74] = false;
      keyPressed[78] = false;
      PlayCue("\\lyd\\ching.wav");
      gameState = stShiftOver;
      return;
    }
    clockSeconds = 59;
  }
  ShowClock();
}

}  // namespace plontrik
