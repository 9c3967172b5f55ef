/*
 * Turns the clock's minutes and seconds into the time label's mm:ss caption, with a zero in front
 * of each part that is below 10.
 */
#include "render/clock_text.h"

#include "game/frm_game.h"

namespace plontrik {

std::string ClockText(int minutes, int seconds) {
  const std::string m = std::to_string(minutes);
  const std::string s = std::to_string(seconds);
  if (minutes < 10 && seconds > 9) return "0" + m + ":" + s;
  if (minutes < 10 && seconds < 10) return "0" + m + ":0" + s;
  if (minutes > 9 && seconds > 9) return m + ":" + s;
  // Only minutes above 9 with seconds below 10 reach this line: 12 and 5 give 12:05.
  return m + ":0" + s;
}

void frmGame::ShowClock() { lblTid.Caption = ClockText(clockMinutes, clockSeconds); }

}  // namespace plontrik
