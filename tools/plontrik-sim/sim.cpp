#include "tools/plontrik-sim/sim.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/key_codes.h"
#include "platform/png.h"
#include "platform/sdl/ttf_text.h"

namespace plontrik {

namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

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
  return 2;
}

std::optional<int> Sim::RunLine(std::string_view line, int number) {
  const auto words = Words(line);
  if (words.empty() || words[0][0] == '#') return std::nullopt;
  const std::string_view cmd = words[0];
  const std::size_t args = words.size() - 1;

  if (cmd == "dump") {
    if (args != 0) return Bad(number, "dump takes no argument");
    Json state = State();
    host_.TakeSounds();
    out_ << state.Dump() << std::endl;
    return std::nullopt;
  }

  const bool known = cmd == "down" || cmd == "up" || cmd == "tap" || cmd == "wait" ||
                     cmd == "until" || cmd == "random" || cmd == "shot";
  if (!known) return Bad(number, "unknown command '" + std::string(cmd) + "'");

  if (cmd == "down" || cmd == "up" || cmd == "tap") {
    if (args != 1) return Bad(number, std::string(cmd) + " takes one key");
    const auto key = ParseKey(words[1]);
    if (!key) return Bad(number, "not a key: '" + std::string(words[1]) + "'");
    if (host_.Ended()) return std::nullopt;
    if (cmd != "up") game_->Form_KeyDown(*key, 0);
    if (cmd != "down") game_->Form_KeyUp(*key, 0);
    return std::nullopt;
  }
  if (cmd == "wait") {
    const auto ms = args == 1 ? ParseInt<std::int64_t>(words[1]) : std::nullopt;
    if (!ms || *ms < 0) return Bad(number, "wait takes a number of milliseconds");
    if (!host_.Ended()) host_.Advance(*ms);
    return std::nullopt;
  }
  if (cmd == "random") {
    double x = -1;
    if (args == 1) {
      const std::string text(words[1]);
      std::istringstream in(text);
      in >> x;
      if (!in || !in.eof()) x = -1;
    }
    const float f = static_cast<float>(x);
    if (!(x >= 0 && f < 1.0f))
      return Bad(number, "random takes a number from 0 up to (not including) 1");
    if (!host_.Ended()) host_.random().Queue(f);
    return std::nullopt;
  }
  if (cmd == "shot") {
    if (args != 1) return Bad(number, "shot takes a file name");
    if (host_.Ended()) return std::nullopt;
    if (!text_) text_ = std::make_unique<TtfText>();
    std::vector<Pixel> image;
    ComposeWindow(game_->Layers(), *text_, image);
    const std::string file(words[1]);
    if (!WritePng(file, image, kWindowWidth, kWindowHeight)) {
      err_ << "line " << number << ": cannot write " << file << std::endl;
      return 1;
    }
    return std::nullopt;
  }
  // until PATH VALUE MAX_MS, where VALUE is everything between PATH and MAX_MS.
  if (args < 3) return Bad(number, "until takes a path, a value and a number of milliseconds");
  const auto max_ms = ParseInt<std::int64_t>(words.back());
  if (!max_ms || *max_ms < 0) return Bad(number, "until needs a number of milliseconds last");
  const std::string path(words[1]);
  const std::size_t value_begin = static_cast<std::size_t>(words[2].data() - line.data());
  const std::size_t value_end = static_cast<std::size_t>(words.back().data() - line.data());
  std::string_view raw = line.substr(value_begin, value_end - value_begin);
  while (!raw.empty() && std::isspace(static_cast<unsigned char>(raw.back()))) raw.remove_suffix(1);
  const Json want = ParseJson(raw).value_or(Json::String(std::string(raw)));
  if (!State().Find(path)) return Bad(number, "no such path in the state: '" + path + "'");
  if (host_.Ended()) return std::nullopt;
  for (std::int64_t waited = 0;; ++waited) {
    // Kept in a local: Find points into the state, which must outlive the comparison.
    const Json state = State();
    const Json* now = state.Find(path);
    if (now && *now == want) return std::nullopt;
    if (waited == *max_ms || host_.Ended()) break;
    host_.Advance(1);
  }
  err_ << "line " << number << ": " << path << " did not become " << raw << " within " << *max_ms
       << " ms" << std::endl;
  return 1;
}

int Sim::Run(std::istream& script) {
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    ++number;
    if (host_.Ended()) {
      // After End only dump still answers.
      const auto words = Words(line);
      if (words.empty() || words[0] != "dump") continue;
    }
    if (auto code = RunLine(line, number)) return *code;
  }
  return 0;
}

}  // namespace plontrik
