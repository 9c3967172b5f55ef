/*
 * Serves the three watching commands that main hands over: --link prints a recording as a link's
 * fragment, and --watch or --from-link loads one recording and writes a single viewer frame as a
 * PNG. A throwaway frmGame on a HeadlessHost supplies the state shape a recording is checked
 * against. The recording goes into a Viewer, which is jumped, stepped to a speed and maybe paused;
 * FrameShow takes and composes that frame, and the ShotTools write it.
 */
#include "tools/plontrik-sim/watch.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>

#include "game/frm_game.h"
#include "hosts/headless/headless_host.h"
#include "platform/os_files.h"
#include "platform/printable.h"
#include "session/frame_show.h"
#include "session/game_state.h"
#include "session/link.h"
#include "session/viewer.h"

namespace plontrik {

namespace {

// speed is a Viewer speed step in which 0 is 1x, and it is set only from SpeedStep.
struct WatchCommand {
  std::string file;
  std::optional<std::string> link;
  Language language = Language::kDanish;
  std::int64_t at_ms = 0;
  int speed = 0;
  bool paused = false;
  bool bar = false;
  std::string shot;
  std::optional<std::string> app_path;
};

// Reads all of s as a signed number, or gives nothing: "12ms" and "" give nothing.
std::optional<std::int64_t> Whole(std::string_view s) {
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Each step from kSlowest to kFastest is named by its factor: step 3 is 1 << 3, "8", and step -2
// is "1/" with 1 << 2, "1/4".
std::optional<int> SpeedStep(std::string_view s) {
  for (int step = Viewer::kSlowest; step <= Viewer::kFastest; ++step) {
    const std::string name =
        step >= 0 ? std::to_string(1 << step) : "1/" + std::to_string(1 << -step);
    if (s == name) return step;
  }
  return std::nullopt;
}

// --link FILE: the recording checked as the replayer reads it, then its text as a link.
int PrintLink(const std::string& file, std::ostream& out, std::ostream& err) {
  // It has an empty app path and seed 1; only the game's state is used, as the shape ReadRecording
  // checks against.
  HeadlessHost shape_host({}, 1);
  const frmGame shape(shape_host);
  const auto fail = [&](const std::string& why) {
    err << "plontrik-sim: " << Printable(file) << ": " << why << std::endl;
    return Sim::kBadInput;
  };
  std::string error;
  if (!ReadRecording(Utf8Path(file), GameState(shape, 0, false, {}), error)) return fail(error);
  std::FILE* f = OpenStdioFile(Utf8Path(file), "rb");
  if (f == nullptr) return fail(std::strerror(errno));
  // One byte more than the limit is asked for, so an over-long file is told apart without reading
  // all of it.
  std::string text(kMaxLinkRecordingBytes + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), f));
  const bool read_error = std::ferror(f) != 0;
  std::fclose(f);
  if (read_error) return fail("cannot be read");
  if (text.size() > kMaxLinkRecordingBytes) {
    return fail("too large for a link (more than " +
                std::to_string(kMaxLinkRecordingBytes / (1024 * 1024)) + " MiB)");
  }
  out << RecordingLink(text) << '\n';
  // Output that could not be written is kFailed, 1.
  return out.good() ? Sim::kDone : Sim::kFailed;
}

}  // namespace

// Every argument is looked at, option values included, so --best --link also comes here.
bool AsksForWatching(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--watch" || arg == "--from-link" || arg == "--link") return true;
  }
  return false;
}

int RunWatching(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                std::istream& in, ShotTools shot) {
  const auto usage = [&err](const std::string& why) {
    err << "plontrik-sim: " << why << " (see plontrik-sim --help)" << std::endl;
    return Sim::kBadInput;
  };
  // --link is taken only as the first argument, and with exactly one argument after it.
  if (args.size() >= 2 && args[1] == "--link") {
    if (args.size() != 3) return usage("--link takes a recording, and nothing beside it");
    return PrintLink(args[2], out, err);
  }
  WatchCommand c;
  // Unlike main's options, these may be repeated, and the last one given wins.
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
    // Every option but the two flags takes the next argument as its value, even one that starts
    // with --.
    if (i + 1 >= args.size()) return usage(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--watch") {
      c.file = value;
    } else if (arg == "--from-link") {
      c.link = value;
    } else if (arg == "--language") {
      const auto language = ParseLanguage(value);
      if (!language) return usage("--language takes da or en");
      c.language = *language;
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
      // Appended piece by piece: GCC 12 at -O3 takes a literal plus a temporary string here
      // for an overlapping copy.
      std::string what = "'";
      what.append(Printable(arg)).append("' is no option of --watch");
      return usage(what);
    }
  }
  // This is true when both or neither were given: no file and no link, or a file and a link.
  if (c.file.empty() == !c.link) return usage("give one of --watch FILE and --from-link TEXT");
  if (c.shot.empty()) return usage("--watch needs --shot FILE");
  HeadlessHost shape_host({}, 1);
  const frmGame shape(shape_host);
  std::string error;
  std::optional<Recording> recording;
  if (c.link) {
    // Standard input is read up to kMaxLinkChars + 1 characters, and gcount trims the string to
    // what actually came.
    if (*c.link == "-") {
      // Read no further than the longest link, so a stream without end is refused.
      c.link->assign(kMaxLinkChars + 1, '\0');
      in.read(c.link->data(), static_cast<std::streamsize>(c.link->size()));
      c.link->resize(static_cast<std::size_t>(in.gcount()));
    }
    // A refused link is explained in --language's words; the frame itself uses the recording's own
    // language.
    LinkRead read = ReadLink(*c.link, GameState(shape, 0, false, {}), c.language);
    if (!read.recording) {
      err << "plontrik-sim: " << read.why << " (" << Printable(read.detail) << ")" << std::endl;
      return Sim::kBadInput;
    }
    recording = std::move(read.recording);
  } else {
    recording = ReadRecording(Utf8Path(c.file), GameState(shape, 0, false, {}), error);
    if (!recording) {
      err << "plontrik-sim: " << Printable(c.file) << ": " << error << std::endl;
      return Sim::kBadInput;
    }
  }
  Viewer::Setup setup;
  setup.app_path = c.app_path ? Utf8Path(*c.app_path) : ResolveAppPath();
  // A recording that names no language is shown in Danish.
  setup.language = RecordingLanguage(*recording).value_or(Language::kDanish);
  bool apart = false;
  // This is set when the viewer reports the replay going apart; the frame is still written, but
  // the exit status is 1.
  setup.apart = [&err, &apart](const std::string& where) {
    apart = true;
    err << "plontrik-sim: the recording went apart at " << where << std::endl;
  };
  const Language language = setup.language;
  Viewer viewer(std::move(*recording), std::move(setup));
  // The viewer is stepped one notch at a time from its own speed to the step that was asked for.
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
