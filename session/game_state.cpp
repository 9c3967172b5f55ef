/*
 * Builds the Json object that describes one moment of a game: the virtual time, whether the run
 * has ended, the form's fields, picture names, panels, labels, timers and the sounds started. It
 * also compares the value at a dotted path of such a state with an expected text. GameState only
 * reads the form, and the small helpers build the nested objects. Members are added in a fixed
 * order, so a dump of the same state prints the same text. ExpectDiffers relies on Json::Find,
 * ParseJson and Json::Dump.
 */
#include "session/game_state.h"

#include <string>

#include "platform/key_codes.h"

namespace plontrik {

namespace {

// Lists the indices of the set slots in ascending order, as numbers. Slots 3 and 37 set give
// [3,37]; no slot set gives an empty array, and the key is still present.
Json Keys(const std::array<bool, kKeySlots>& slots) {
  Json a = Json::Array();
  for (int i = 0; i < kKeySlots; ++i) {
    if (slots[static_cast<std::size_t>(i)]) a.array.push_back(Json::Number(i));
  }
  return a;
}

// A reference that tests false is written as an empty string rather than null, so the key is
// present in every state.
Json PictureName(const PictureRef& p) { return Json::String(p ? p->name : ""); }

Json LabelState(const Label& l) {
  Json o = Json::Object();
  o.Add("Caption", Json::String(l.Caption));
  o.Add("FontSize", Json::Number(l.FontSize));
  o.Add("Visible", Json::Bool(l.Visible));
  return o;
}

Json PanelState(const PictureBox& b) {
  Json o = Json::Object();
  o.Add("Visible", Json::Bool(b.Visible));
  o.Add("Left", Json::Number(b.Left));
  o.Add("Top", Json::Number(b.Top));
  return o;
}

Json TimerState(const Timer& t) {
  Json o = Json::Object();
  o.Add("Enabled", Json::Bool(t.Enabled()));
  o.Add("Interval", Json::Number(t.Interval()));
  return o;
}

}  // namespace

// The time is stored as a double, as every Json number is.
Json GameState(const frmGame& g, std::int64_t t, bool ended,
               const std::vector<std::string>& sounds_started) {
  Json s = Json::Object();
  s.Add("t", Json::Number(static_cast<double>(t)));
  s.Add("ended", Json::Bool(ended));
  s.Add("keyHeld", Keys(g.keyHeld));
  s.Add("keyPressed", Keys(g.keyPressed));
  s.Add("itemCaught", Json::Bool(g.itemCaught));
  s.Add("itemDropped", Json::Bool(g.itemDropped));
  s.Add("workerX", Json::Number(g.workerX));
  s.Add("workerY", Json::Number(g.workerY));
  s.Add("moveStep", Json::Number(g.moveStep));
  s.Add("minWorkerX", Json::Number(g.minWorkerX));
  s.Add("maxWorkerX", Json::Number(g.maxWorkerX));
  s.Add("gameState", Json::Number(g.gameState));
  s.Add("kindRoll", Json::Number(g.kindRoll));
  s.Add("itemVX", Json::Number(g.itemVX));
  s.Add("itemVY", Json::Number(g.itemVY));
  s.Add("itemX", Json::Number(g.itemX));
  s.Add("angerCycles", Json::Number(g.angerCycles));
  s.Add("angerFrame", Json::Number(g.angerFrame));
  s.Add("clockMinutes", Json::Number(g.clockMinutes));
  s.Add("clockSeconds", Json::Number(g.clockSeconds));
  s.Add("sortedSinceSpeedUp", Json::Number(g.sortedSinceSpeedUp));
  s.Add("speedUpEvery", Json::Number(g.speedUpEvery));
  s.Add("score", Json::Number(g.score));
  s.Add("itemKind", Json::String(g.itemKind));

  // Only the hardware image carries its position and size; the other two images carry only their
  // picture names.
  Json hw = Json::Object();
  hw.Add("Top", Json::Number(g.img_hardware.Top));
  hw.Add("Width", Json::Number(g.img_hardware.Width()));
  hw.Add("Height", Json::Number(g.img_hardware.Height()));
  hw.Add("Picture", PictureName(g.img_hardware.Picture));
  s.Add("img_hardware", std::move(hw));
  s.Add("imgMorv", PictureName(g.imgMorv.Picture));
  s.Add("imgMorvmask", PictureName(g.imgMorvmask.Picture));

  Json panels = Json::Object();
  panels.Add("imgStartbox", PanelState(g.imgStartbox));
  panels.Add("imgStartbox2", PanelState(g.imgStartbox2));
  panels.Add("imgStartbox3", PanelState(g.imgStartbox3));
  panels.Add("imgAfslutbox", PanelState(g.imgAfslutbox));
  s.Add("panels", std::move(panels));

  s.Add("lblTid", LabelState(g.lblTid));
  s.Add("lblPoints", LabelState(g.lblPoints));
  s.Add("lblFinalScore", LabelState(g.lblFinalScore));

  Json timers = Json::Object();
  timers.Add("tmrSpil", TimerState(g.tmrSpil));
  timers.Add("tmrTid", TimerState(g.tmrTid));
  timers.Add("tmr_kast", TimerState(g.tmr_kast));
  timers.Add("tmr_vred", TimerState(g.tmr_vred));
  s.Add("timers", std::move(timers));

  // The sounds are kept in the order given, duplicates included.
  Json sounds = Json::Array();
  for (const auto& path : sounds_started) {
    sounds.array.push_back(Json::String(path));
  }
  s.Add("sounds", std::move(sounds));
  return s;
}

std::optional<std::string> ExpectDiffers(const Json& state, const std::string& path,
                                         const std::string& value) {
  // The path names object keys joined by dots, such as "timers.tmrSpil.Enabled"; it cannot reach
  // into arrays.
  const Json* now = state.Find(path);
  if (!now) return "no such path";
  // The value is read as JSON first and otherwise taken as plain text. "true" becomes a bool, "7"
  // the number 7, and abc the string "abc". To expect a string that looks like JSON, such as "7"
  // as text, it must be given quoted.
  const Json want = ParseJson(value).value_or(Json::String(value));
  // Json's deep equality is used, so 7 and 7.0 match, and objects must hold the same members in
  // the same order.
  if (*now == want) return std::nullopt;
  return now->Dump();
}

}  // namespace plontrik
