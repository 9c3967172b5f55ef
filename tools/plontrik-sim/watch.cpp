#include "tools/plontrik-sim/watch.h"

#include <charconv>
#include <optional>
#include <ostream>
#include <string_view>

#include "game/frm_game.h"
#include "hosts/headless/headless_host.h"
#include "platform/os_files.h"
#include "platform/printable.h"
#include "session/frame_show.h"
#include "session/game_state.h"
#include "session/viewer.h"

namespace plontrik {

namespace {

struct WatchCommand {
  std::string file;
  std::int64_t at_ms = 0;
  int speed = 0;
  bool paused = false;
  bool bar = false;
  std::string shot;
  std::optional<std::string> app_path;
};

std::optional<std::int64_t> Whole(std::string_view s) {
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<int> SpeedStep(std::string_view s) {
  for (int step = Viewer::kSlowest; step <= Viewer::kFastest; ++step) {
    const std::string name =
        step >= 0 ? std::to_string(1 << step) : "1/" + std::to_string(1 << -step);
    if (s == name) return step;
  }
  return std::nullopt;
}

}  // namespace

bool AsksForWatching(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--watch") return true;
  }
  return false;
}

int RunWatching(const std::vector<std::string>& args, std::ostream&, std::ostream& err,
                ShotTools shot) {
  const auto usage = [&err](const std::string& why) {
    err << "plontrik-sim: " << why << " (see plontrik-sim --help)" << std::endl;
    return Sim::kBadInput;
  };
  WatchCommand c;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--paused") {
      c.paused = true;
      continue;
    }
    if (arg == "--bar") {
      c.bar = true;
      continue;
    }
    if (i + 1 >= args.size()) return usage(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--watch") {
      c.file = value;
    } else if (arg == "--shot") {
      c.shot = value;
    } else if (arg == "--app-path") {
      c.app_path = value;
    } else if (arg == "--at") {
      const auto at = Whole(value);
      if (!at) return usage("--at takes milliseconds");
      c.at_ms = *at;
    } else if (arg == "--speed") {
      const auto step = SpeedStep(value);
      if (!step) return usage("--speed takes 1/4, 1/2, 1, 2, 4 or 8");
      c.speed = *step;
    } else {
      return usage("'" + Printable(arg) + "' is no option of --watch");
    }
  }
  if (c.shot.empty()) return usage("--watch needs --shot FILE");
  HeadlessHost shape_host({}, 1);
  const frmGame shape(shape_host);
  std::string error;
  auto recording = ReadRecording(Utf8Path(c.file), GameState(shape, 0, false, {}), error);
  if (!recording) {
    err << "plontrik-sim: " << Printable(c.file) << ": " << error << std::endl;
    return Sim::kBadInput;
  }
  Viewer::Setup setup;
  setup.app_path = c.app_path ? Utf8Path(*c.app_path) : ResolveAppPath();
  setup.language = RecordingLanguage(*recording).value_or(Language::kDanish);
  bool apart = false;
  setup.apart = [&err, &apart](const std::string& where) {
    apart = true;
    err << "plontrik-sim: the recording went apart at " << where << std::endl;
  };
  const Language language = setup.language;
  Viewer viewer(std::move(*recording), std::move(setup));
  viewer.JumpTo(c.at_ms);
  while (viewer.Speed() < c.speed) viewer.Faster();
  while (viewer.Speed() > c.speed) viewer.Slower();
  if (c.paused) viewer.SetPaused(true);
  FrameLook look;
  look.viewer = viewer.Bar();
  look.viewer.shown = c.bar;
  FrameShow frames;
  frames.Take(viewer, look);
  const auto text = shot.text();
  frames.Compose(*text, language, true);
  if (std::string why; !shot.write(Utf8Path(c.shot), frames.frame(), &why)) {
    err << "plontrik-sim: cannot write '" << Printable(c.shot) << "': " << why << std::endl;
    return Sim::kFailed;
  }
  return apart ? Sim::kFailed : Sim::kDone;
}

}  // namespace plontrik
