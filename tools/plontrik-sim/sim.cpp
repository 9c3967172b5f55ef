#include "tools/plontrik-sim/sim.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <sstream>

#include "platform/key_codes.h"
#include "platform/png.h"
#include "platform/printable.h"
#include "platform/sdl/ttf_text.h"

namespace plontrik {

namespace {

std::string Reason(int error) { return error != 0 ? std::strerror(error) : "write error"; }

template <typename T>
std::optional<T> ParseInt(std::string_view s) {
  T v{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return v;
}

Json Keys(const std::array<bool, kKeySlots>& slots) {
  Json a = Json::Array();
  for (int i = 0; i < kKeySlots; ++i) {
    if (slots[static_cast<std::size_t>(i)]) a.array.push_back(Json::Number(i));
  }
  return a;
}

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

Sim::Sim(std::uint64_t seed, std::filesystem::path app_path, std::ostream& out, std::ostream& err)
    : host_(std::move(app_path), seed), out_(out), err_(err) {
  host_.SetWarningSink(
      [this](const std::string& line) { err_ << "plontrik: " << line << std::endl; });
  game_ = std::make_unique<frmGame>(host_);
  game_->Form_Load();
}

Sim::~Sim() = default;

Json Sim::State() const {
  return GameState(*game_, host_.Now(), host_.Ended(), host_.PeekSounds());
}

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

  Json sounds = Json::Array();
  for (const auto& path : sounds_started) {
    sounds.array.push_back(Json::String(path));
  }
  s.Add("sounds", std::move(sounds));
  return s;
}

int Sim::Bad(int number, const std::string& what) {
  err_ << "line " << number << ": " << what << std::endl;
  return kBadInput;
}

int Sim::Lost(int number, const std::string& what) {
  err_ << "line " << number << ": " << what << std::endl;
  return kFailed;
}

std::optional<std::string> ExpectDiffers(const Json& state, const std::string& path,
                                         const std::string& value) {
  const Json* now = state.Find(path);
  if (!now) return "no such path";
  const Json want = ParseJson(value).value_or(Json::String(value));
  if (*now == want) return std::nullopt;
  return now->Dump();
}

std::optional<int> Sim::RunLine(std::string_view text, int number) {
  std::string error;
  const std::optional<ScriptLine> line = ParseScriptLine(text, number, error);
  if (!line) return Bad(number, error);
  using Kind = ScriptLine::Kind;
  switch (line->kind) {
    case Kind::kNothing:
      return std::nullopt;
    case Kind::kDown:
    case Kind::kUp:
    case Kind::kTap:
    case Kind::kRelease:
      return Key(*line);
    case Kind::kWait:
      if (!host_.Ended()) host_.Advance(line->ms);
      return std::nullopt;
    case Kind::kRandom:
      if (!host_.Ended()) host_.random().Queue(line->random);
      return std::nullopt;
    case Kind::kUntil:
      return Until(*line, number);
    case Kind::kExpect:
      return Expect(*line, number);
    case Kind::kDump:
      return Dump(number);
    case Kind::kShot:
      return Shot(*line, number);
  }
  return std::nullopt;
}

std::optional<int> Sim::Key(const ScriptLine& line) {
  if (host_.Ended()) return std::nullopt;
  using Kind = ScriptLine::Kind;
  if (line.kind == Kind::kRelease) {
    game_->ReleaseKey(line.key);
    return std::nullopt;
  }
  if (line.kind != Kind::kUp) game_->Form_KeyDown(line.key, 0);
  if (line.kind != Kind::kDown) game_->Form_KeyUp(line.key, 0);
  return std::nullopt;
}

std::optional<int> Sim::Expect(const ScriptLine& line, int number) {
  const auto differs = ExpectDiffers(State(), line.path, line.value);
  if (!differs) return std::nullopt;
  if (*differs == "no such path") {
    return Bad(number, "no such path in the state: '" + Printable(line.path) + "'");
  }
  err_ << "line " << number << ": expect " << Printable(line.path) << ": got "
       << Printable(*differs) << ", want " << Printable(line.value) << std::endl;
  return kFailed;
}

std::optional<int> Sim::Dump(int number) {
  Json state = State();
  host_.TakeSounds();
  errno = 0;
  out_ << state.Dump() << std::endl;
  if (!out_) return Lost(number, "cannot write the state: " + Reason(errno));
  return std::nullopt;
}

std::optional<int> Sim::Shot(const ScriptLine& line, int number) {
  const std::string& name = line.file;
  const std::filesystem::path file{name};
  std::error_code ec;
  if (script_file_ && std::filesystem::equivalent(*script_file_, file, ec)) {
    return Bad(number, "shot would write over the script '" + Printable(name) + "'");
  }
  if (host_.Ended()) return std::nullopt;
  if (!text_) text_ = std::make_unique<TtfText>();
  std::vector<Pixel> image;
  ComposeWindow(game_->Layers(), *text_, image);
  if (std::string why; !WritePng(file, image, kWindowWidth, kWindowHeight, &why)) {
    return Lost(number, "cannot write '" + Printable(name) + "': " + why);
  }
  return std::nullopt;
}

std::optional<int> Sim::Until(const ScriptLine& line, int number) {
  const std::string& path = line.path;
  const std::string& raw = line.value;
  const Json want = ParseJson(raw).value_or(Json::String(raw));
  if (!State().Find(path)) {
    return Bad(number, "no such path in the state: '" + Printable(path) + "'");
  }
  if (host_.Ended()) return std::nullopt;
  const std::int64_t deadline = host_.Now() + line.ms;
  for (;;) {
    // Kept in a local: Find points into the state, which must outlive the comparison.
    const Json state = State();
    const Json* now = state.Find(path);
    if (now && *now == want) return std::nullopt;
    if (host_.Now() >= deadline || host_.Ended()) break;
    // Between two ticks nothing in the state moves but t, so the state is looked at when a
    // tick falls due (and, for t, when it reaches the value), not every millisecond: a day
    // of waiting costs as many looks as ticks.
    std::int64_t next = deadline;
    if (const auto due = host_.scheduler().NextDue()) next = std::min(next, *due);
    // Compared as doubles first: a value past the deadline may be past any integer too.
    if (path == "t" && want.kind == Json::Kind::kNumber && want.number > host_.Now() &&
        want.number < static_cast<double>(next)) {
      next = static_cast<std::int64_t>(std::ceil(want.number));
    }
    host_.Advance(std::max<std::int64_t>(next - host_.Now(), 1));
  }
  err_ << "line " << number << ": " << Printable(path) << " did not become " << Printable(raw)
       << " within " << line.ms << " ms" << std::endl;
  return kFailed;
}

int Sim::Run(ScriptReader& script, std::string_view name) {
  std::string line;
  int number = 0;
  while (script.Next(line)) {
    ++number;
    if (host_.Ended()) {
      // After End only dump and expect still answer: the state stays as the end left it.
      const auto words = Words(line);
      if (words.empty() || (words[0] != "dump" && words[0] != "expect")) continue;
    }
    if (auto code = RunLine(line, number)) return *code;
  }
  if (script.error() != 0) {
    err_ << "plontrik-sim: cannot read " << Printable(name) << ": " << Reason(script.error())
         << std::endl;
    return kBadInput;
  }
  return kDone;
}

}  // namespace plontrik
