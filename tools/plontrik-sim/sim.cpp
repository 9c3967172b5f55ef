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
#include "platform/os_files.h"
#include "platform/printable.h"
#include "session/pause.h"
#include "session/replay.h"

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

}  // namespace

Sim::Sim(std::uint64_t seed, std::filesystem::path app_path, std::ostream& out, std::ostream& err,
         Language language, ShotTools shot)
    : host_(std::move(app_path), seed), shot_(std::move(shot)), out_(out), err_(err) {
  host_.SetWarningSink(
      [this](const std::string& line) { err_ << "plontrik: " << line << std::endl; });
  host_.UseLanguage(language);
  MakeGame();
}

void Sim::MakeGame() {
  host_.SetClient(nullptr);
  recorder_.reset();
  window_.reset();
  game_.reset();  // its timers leave the scheduler with it
  game_ = std::make_unique<frmGame>(host_);
  game_->Form_Load();
  window_ = std::make_unique<GameWindow>(*game_);
  host_.SetClient(window_.get());
  if (best_) {
    // After the game's timers, as in the window: its checks come after the game's ticks.
    recorder_ = std::make_unique<Recorder>(
        -1, std::string("plontrik-sim ") + PLONTRIK_VERSION + " recorded " + TodayUtc(),
        host_.scheduler(), host_.random(), *window_,
        [this](bool whole) {
          return CheckLines(GameState(*game_, host_.Now(), host_.Ended(), {}), whole);
        },
        nullptr, host_.language(), true);
  }
}

void Sim::KeepBest(const std::filesystem::path& file) {
  best_ = std::make_unique<BestShifts>(
      file, [this](const std::string& line) { err_ << "plontrik-sim: " << line << std::endl; });
  best_->Load();
  keeper_ = std::make_unique<BestShiftKeeper>(
      *best_, [] { return true; }, [this] { return recorder_ ? recorder_->Snapshot() : ""; });
  host_.router().menu().UseBestShifts(*keeper_);
  MakeGame();
}

std::optional<int> Sim::SetLanguage(Language language, int number) {
  // The game takes its panels when it is made: before anything has happened it is made again
  // in the new language, which is the same as starting in it. Later, the pictures would change
  // under a run that a replay in the window could not follow.
  if (started_) return Bad(number, "language comes before every line that acts");
  if (language != host_.language()) {
    host_.UseLanguage(language);
    MakeGame();
  }
  return std::nullopt;
}

Sim::~Sim() = default;

Json Sim::State() const {
  Json state = GameState(*game_, host_.Now(), host_.Ended(), host_.PeekSounds());
  state.Add("menu", Json::Bool(host_.router().MenuOpen()));
  return state;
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
  const std::optional<int> done = RunOneLine(text, number);
  if (keeper_) keeper_->Look(*game_);
  return done;
}

std::optional<int> Sim::RunOneLine(std::string_view text, int number) {
  std::string error;
  const std::optional<ScriptLine> line = ParseScriptLine(text, number, error);
  if (!line) return Bad(number, error);
  using Kind = ScriptLine::Kind;
  if (line->kind == Kind::kLanguage) return SetLanguage(line->language, number);
  if (line->kind != Kind::kNothing) started_ = true;
  switch (line->kind) {
    case Kind::kNothing:
    case Kind::kLanguage:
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
  // Esc and every key while the menu is open are the menu's, through the window's router; the
  // other key lines are what reached the game, and go to it as they are.
  const std::int16_t key = line.key;
  const bool menu = host_.router().MenuOpen();
  if (menu || key == kVkEscape || menu_keys_.count(key) > 0) {
    InputRouter& router = host_.router();
    const auto place = static_cast<std::uint32_t>(static_cast<std::uint16_t>(key));
    if (line.kind == Kind::kDown || line.kind == Kind::kTap) {
      menu_keys_.insert(key);
      router.Key(place, key, KeyChange::kDown);
    }
    if (line.kind != Kind::kDown) {
      menu_keys_.erase(key);
      router.Key(place, key, line.kind == Kind::kRelease ? KeyChange::kLetGo : KeyChange::kUp);
    }
    return std::nullopt;
  }
  // The game window, or the recorder in front of it.
  WindowClient& to = recorder_ ? static_cast<WindowClient&>(*recorder_) : *window_;
  if (line.kind == Kind::kRelease) {
    to.KeyRelease(line.key);
    return std::nullopt;
  }
  if (line.kind != Kind::kUp) to.KeyDown(line.key);
  if (line.kind != Kind::kDown) to.KeyUp(line.key);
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
  const std::filesystem::path file = Utf8Path(name);
  std::error_code ec;
  if (script_file_ && std::filesystem::equivalent(*script_file_, file, ec)) {
    return Bad(number, "shot would write over the script '" + Printable(name) + "'");
  }
  if (host_.Ended()) return std::nullopt;
  if (!text_) text_ = shot_.text();
  std::vector<Pixel> image;
  ComposeWindow(game_->Layers(), *text_, image);
  // Paused, the picture is what the window shows then.
  DrawPaused(image, *text_, host_.router(), host_.language());
  if (std::string why; !shot_.write(file, image, &why)) {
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
    // With the menu open time stands: nothing more can change.
    if (host_.Now() >= deadline || host_.Ended() || host_.router().MenuOpen()) break;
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
  if (script.too_long()) return Bad(number + 1, ScriptReader::TooLongError());
  if (script.error() != 0) {
    err_ << "plontrik-sim: cannot read " << Printable(name) << ": " << Reason(script.error())
         << std::endl;
    return kBadInput;
  }
  return kDone;
}

}  // namespace plontrik
