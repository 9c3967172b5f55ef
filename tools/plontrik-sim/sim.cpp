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

std::optional<std::int16_t> ParseKey(std::string_view word) {
  static constexpr std::pair<std::string_view, std::int16_t> kNames[] = {
      {"enter", vk::Enter}, {"space", vk::Space}, {"left", vk::Left}, {"up", vk::Up},
      {"right", vk::Right}, {"down", vk::Down},   {"j", vk::J},       {"n", vk::N},
  };
  std::string lower(word);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [name, code] : kNames) {
    if (lower == name) return code;
  }
  return ParseInt<std::int16_t>(word);
}

Sim::Sim(std::uint64_t seed, std::filesystem::path app_path, std::ostream& out, std::ostream& err)
    : host_(std::move(app_path), seed), out_(out), err_(err) {
  host_.SetWarningSink(
      [this](const std::string& line) { err_ << "plontrik: " << line << std::endl; });
  game_ = std::make_unique<frmGame>(host_);
  game_->Form_Load();
}

Sim::~Sim() = default;

Json Sim::State() const {
  const frmGame& g = *game_;
  Json s = Json::Object();
  s.Add("t", Json::Number(static_cast<double>(host_.Now())));
  s.Add("ended", Json::Bool(host_.Ended()));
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
  for (const auto& path : host_.PeekSounds()) {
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

std::optional<int> Sim::RunLine(std::string_view text, int number) {
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  if (number == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  Line line{text, Words(text), number};
  if (line.words.empty() || line.words[0][0] == '#') return std::nullopt;
  static constexpr std::pair<std::string_view, Command> kCommands[] = {
      {"down", &Sim::Key},    {"up", &Sim::Key},        {"tap", &Sim::Key},   {"wait", &Sim::Wait},
      {"until", &Sim::Until}, {"random", &Sim::Random}, {"dump", &Sim::Dump}, {"shot", &Sim::Shot},
  };
  for (const auto& [name, command] : kCommands) {
    if (line.words[0] == name) return (this->*command)(line);
  }
  return Bad(number, "unknown command '" + Printable(line.words[0]) + "'");
}

std::optional<std::int64_t> Sim::Ms(const Line& line, std::string_view word) {
  const std::string cmd(line.words[0]);
  const Milliseconds m = ParseMilliseconds(word);
  switch (m.status) {
    case Milliseconds::Status::kOk:
      return m.ms;
    case Milliseconds::Status::kTooLarge:
      Bad(line.number, cmd + ": " + Printable(word) + " ms is too large; a line may take at most " +
                           std::to_string(kMaxLineMs) + " ms (24 hours)");
      return std::nullopt;
    case Milliseconds::Status::kNotANumber:
      break;
  }
  Bad(line.number, cmd == "wait" ? "wait takes a number of milliseconds"
                                 : cmd + " needs a number of milliseconds last");
  return std::nullopt;
}

std::optional<int> Sim::Key(const Line& line) {
  const std::string_view cmd = line.words[0];
  if (line.args() != 1) return Bad(line.number, std::string(cmd) + " takes one key");
  const auto key = ParseKey(line.words[1]);
  if (!key) return Bad(line.number, "not a key: '" + Printable(line.words[1]) + "'");
  if (host_.Ended()) return std::nullopt;
  if (cmd != "up") game_->Form_KeyDown(*key, 0);
  if (cmd != "down") game_->Form_KeyUp(*key, 0);
  return std::nullopt;
}

std::optional<int> Sim::Wait(const Line& line) {
  if (line.args() != 1) return Bad(line.number, "wait takes a number of milliseconds");
  const auto ms = Ms(line, line.words[1]);
  if (!ms) return kBadInput;
  if (!host_.Ended()) host_.Advance(*ms);
  return std::nullopt;
}

std::optional<int> Sim::Random(const Line& line) {
  double x = -1;
  if (line.args() == 1) {
    const std::string text(line.words[1]);
    std::istringstream in(text);
    in >> x;
    if (!in || !in.eof()) x = -1;
  }
  const float f = static_cast<float>(x);
  if (!(x >= 0 && f < 1.0f)) {
    return Bad(line.number, "random takes a number from 0 up to (not including) 1");
  }
  if (!host_.Ended()) host_.random().Queue(f);
  return std::nullopt;
}

std::optional<int> Sim::Dump(const Line& line) {
  if (line.args() != 0) return Bad(line.number, "dump takes no argument");
  Json state = State();
  host_.TakeSounds();
  errno = 0;
  out_ << state.Dump() << std::endl;
  if (!out_) return Lost(line.number, "cannot write the state: " + Reason(errno));
  return std::nullopt;
}

std::optional<int> Sim::Shot(const Line& line) {
  const std::string_view name = AfterFirstWord(line.text);
  if (name.empty()) return Bad(line.number, "shot takes a file name");
  const std::filesystem::path file{std::string(name)};
  std::error_code ec;
  if (script_file_ && std::filesystem::equivalent(*script_file_, file, ec)) {
    return Bad(line.number, "shot would write over the script '" + Printable(name) + "'");
  }
  if (host_.Ended()) return std::nullopt;
  if (!text_) text_ = std::make_unique<TtfText>();
  std::vector<Pixel> image;
  ComposeWindow(game_->Layers(), *text_, image);
  if (std::string why; !WritePng(file, image, kWindowWidth, kWindowHeight, &why)) {
    return Lost(line.number, "cannot write '" + Printable(name) + "': " + why);
  }
  return std::nullopt;
}

std::optional<int> Sim::Until(const Line& line) {
  // until PATH VALUE MAX_MS, where VALUE is everything between PATH and MAX_MS.
  if (line.args() < 3) {
    return Bad(line.number, "until takes a path, a value and a number of milliseconds");
  }
  const auto max_ms = Ms(line, line.words.back());
  if (!max_ms) return kBadInput;
  const std::string path(line.words[1]);
  const auto offset = [&](std::string_view word) {
    return static_cast<std::size_t>(word.data() - line.text.data());
  };
  std::string_view raw =
      line.text.substr(offset(line.words[2]), offset(line.words.back()) - offset(line.words[2]));
  while (!raw.empty() && std::isspace(static_cast<unsigned char>(raw.back()))) raw.remove_suffix(1);
  const Json want = ParseJson(raw).value_or(Json::String(std::string(raw)));
  if (!State().Find(path)) {
    return Bad(line.number, "no such path in the state: '" + Printable(path) + "'");
  }
  if (host_.Ended()) return std::nullopt;
  const std::int64_t deadline = host_.Now() + *max_ms;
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
  err_ << "line " << line.number << ": " << Printable(path) << " did not become " << Printable(raw)
       << " within " << *max_ms << " ms" << std::endl;
  return kFailed;
}

int Sim::Run(ScriptReader& script, std::string_view name) {
  std::string line;
  int number = 0;
  while (script.Next(line)) {
    ++number;
    if (host_.Ended()) {
      // After End only dump still answers.
      const auto words = Words(line);
      if (words.empty() || words[0] != "dump") continue;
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
