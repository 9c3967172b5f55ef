/*
 * Rewards a sorted item with one clock second and 30 minus the throw interval in kroner, so
 * interval 20 pays 10. Every speedUpEvery sorts made while the interval exceeds 5 shorten it by
 * one.
 */
#include "game/frm_game.h"

namespace plontrik {

void frmGame::ItemSorted() {
  sndPlaySoundA("\\lyd\\kasse.wav", SND_ASYNC | SND_NODEFAULT);
  itemDropped = false;

  clockSeconds = static_cast<std::int16_t>(clockSeconds + 1);
  ShowClock();

  score = AddKroner(score, 30 - tmr_kast.Interval());

  if (tmr_kast.Interval() > 5)
    sortedSinceSpeedUp = static_cast<std::int16_t>(sortedSinceSpeedUp + 1);
  if (sortedSinceSpeedUp == speedUpEvery) {
    tmr_kast.SetInterval(tmr_kast.Interval() - 1);
    sortedSinceSpeedUp = 0;
  }

  lblPoints.FontSize = score < 1000 ? 18 : 14;

  NewThrow();
}

}  // namespace plontrik
