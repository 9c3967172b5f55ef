/*
 * Runs the worker's anger animation on its own timer while the game timer is held off. The three
 * anger pictures follow one another, one per tick, and each return to the first counts a cycle.
 * After the sixth cycle the worker gets another picture, the player loses 3 clock seconds and 5
 * kroner, a new throw starts and the game timer takes over again.
 */
#include "game/frm_game.h"

namespace plontrik {

void frmGame::tmr_vred_Timer() {
  tmrSpil.SetEnabled(false);

  // The counter is still 0 through the whole first cycle, so the cue starts three times.
  if (angerCycles == 0) sndPlaySoundA("\\lyd\\argh.wav", SND_ASYNC | SND_NODEFAULT);

  if (angerFrame == 1) {
    imgMorv.Picture = imgMorv_vred1.Picture;
    imgMorvmask.Picture = imgMorv_vred1_mask.Picture;
    angerFrame = 2;
    DrawScene();
  } else if (angerFrame == 2) {
    imgMorv.Picture = imgMorv_vred2.Picture;
    imgMorvmask.Picture = imgMorv_vred2_mask.Picture;
    angerFrame = 3;
    DrawScene();
  } else if (angerFrame == 3) {
    imgMorv.Picture = imgMorv_vred3.Picture;
    imgMorvmask.Picture = imgMorv_vred3_mask.Picture;
    angerCycles = static_cast<std::int16_t>(angerCycles + 1);
    angerFrame = 1;
    DrawScene();
    if (angerCycles > 5) {
      imgMorv.Picture = imgMorv_grib.Picture;
      imgMorvmask.Picture = imgMorv_grib_mask.Picture;
      clockSeconds = static_cast<std::int16_t>(clockSeconds - 3);
      score = AddKroner(score, -5);
      ShowClock();
      angerCycles = 0;
      NewThrow();
      tmrSpil.SetEnabled(true);
      tmr_vred.SetEnabled(false);
    }
  }
}

}  // namespace plontrik
