#include "game/frm_game.h"
#include "platform/key_codes.h"

namespace plontrik {

void frmGame::tmrSpil_Timer() {
  if (gameState == stIntro) {
    if (keyPressed[vk::Space]) {
      imgStartbox.Visible = false;
      gameState = stChooseTime;
      imgStartbox2.Visible = true;
      keyPressed[vk::Space] = false;
    }
  } else if (gameState == stChooseTime) {
    if (keyPressed[vk::Enter]) {
      imgStartbox2.Visible = false;
      gameState = stReady;
      imgStartbox3.Visible = true;
      speedUpEvery = clockMinutes;
      // The Space latch, not Enter's: the controls panel waits for a fresh Space, and the
      // Enter latch stays set until the shift ends.
      keyPressed[vk::Space] = false;
    } else if (keyPressed[vk::Up]) {
      if (clockMinutes < 5) {
        clockMinutes = static_cast<std::int16_t>(clockMinutes + 1);
        ShowClock();
      }
      keyPressed[vk::Up] = false;
    } else if (keyPressed[vk::Down]) {
      if (clockMinutes > 1) {
        clockMinutes = static_cast<std::int16_t>(clockMinutes - 1);
        ShowClock();
      }
      keyPressed[vk::Down] = false;
    }
  } else if (gameState == stReady) {
    if (keyPressed[vk::Space]) {
      imgStartbox3.Visible = false;
      gameState = stPlaying;
      tmrTid.SetEnabled(true);
      tmr_kast.SetEnabled(true);
      keyPressed[vk::Space] = false;
      NewThrow();
    }
  } else if (gameState == stShiftOver) {
    tmr_kast.SetEnabled(false);
    tmr_vred.SetEnabled(false);
    tmrTid.SetEnabled(false);
    lblPoints.Caption = ScoreText(score) + " kr";
    lblTid.Caption = "00:00";
    imgAfslutbox.Visible = true;
    lblFinalScore.Caption = ScoreText(score);
    lblFinalScore.FontSize = score < 1000 ? 20 : 14;
    lblFinalScore.Visible = true;
    if (keyPressed[vk::J]) {
      imgAfslutbox.Visible = false;
      score = 0;
      lblFinalScore.Visible = false;
      Form_Load();
    } else if (keyPressed[vk::N]) {
      host_.End();
    }
  } else {
    PlayTick();
  }
}

bool frmGame::WaitsForKey() const {
  // Only the main tick of the game's timers may run, and it must find none of the latches it
  // reads on this panel. Whoever runs timers of their own beside the game's says so itself.
  if (!tmrSpil.Enabled() || tmrTid.Enabled() || tmr_kast.Enabled() || tmr_vred.Enabled()) {
    return false;
  }
  switch (gameState) {
    case stIntro:
    case stReady:
      return !keyPressed[vk::Space];
    case stChooseTime:
      return !keyPressed[vk::Enter] && !keyPressed[vk::Up] && !keyPressed[vk::Down];
    case stShiftOver:
      // Its first tick shows the panel; every tick after sets the same again.
      return imgAfslutbox.Visible && !keyPressed[vk::J] && !keyPressed[vk::N];
    default:
      return false;
  }
}

}  // namespace plontrik
