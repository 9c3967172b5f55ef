#include "game/frm_game.h"

namespace plontrik {

namespace {
constexpr int kEnter = 13, kSpace = 32, kUp = 38, kDown = 40, kJ = 74, kN = 78;
}  // namespace

void frmGame::tmrSpil_Timer() {
  if (gameState == stIntro) {
    if (keyPressed[kSpace]) {
      imgStartbox.Visible = false;
      gameState = stChooseTime;
      imgStartbox2.Visible = true;
      keyPressed[kSpace] = false;
    }
  } else if (gameState == stChooseTime) {
    if (keyPressed[kEnter]) {
      imgStartbox2.Visible = false;
      gameState = stReady;
      imgStartbox3.Visible = true;
      speedUpEvery = clockMinutes;
      // The Space latch, not Enter's: the controls panel waits for a fresh Space, and the
      // Enter latch stays set until the shift ends.
      keyPressed[kSpace] = false;
    } else if (keyPressed[kUp]) {
      if (clockMinutes < 5) {
        clockMinutes = static_cast<std::int16_t>(clockMinutes + 1);
        ShowClock();
      }
      keyPressed[kUp] = false;
    } else if (keyPressed[kDown]) {
      if (clockMinutes > 1) {
        clockMinutes = static_cast<std::int16_t>(clockMinutes - 1);
        ShowClock();
      }
      keyPressed[kDown] = false;
    }
  } else if (gameState == stReady) {
    if (keyPressed[kSpace]) {
      imgStartbox3.Visible = false;
      gameState = stPlaying;
      tmrTid.SetEnabled(true);
      tmr_kast.SetEnabled(true);
      keyPressed[kSpace] = false;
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
    if (keyPressed[kJ]) {
      imgAfslutbox.Visible = false;
      score = 0;
      lblFinalScore.Visible = false;
      Form_Load();
    } else if (keyPressed[kN]) {
      host_.End();
    }
  } else {
    PlayTick();
  }
}

}  // namespace plontrik
