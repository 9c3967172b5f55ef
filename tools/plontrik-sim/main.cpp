// Runs the game headless on virtual time from a script: for tests, replays and tools.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/os_files.h"
#include "platform/printable.h"
#include "session/language_option.h"
#include "session/script.h"
#include "tools/plontrik-sim/sim.h"
#include "tools/plontrik-sim/watch.h"

namespace {

// The whole help text, printed as it stands by --help; the options and exit codes it lists are the
// ones main and RunWatching parse and the Sim returns.
constexpr const char* kHelp =
    R"(usage: plontrik-sim [--seed N] [--app-path DIR] [--language da|en] [--best FILE] [SCRIPT]
       plontrik-sim --watch RECORDING --shot FILE [--at MS] [--speed S] [--paused] [--bar]
                    [--app-path DIR]
       plontrik-sim --from-link LINK --shot FILE [--language da|en] [the same as --watch]
       plontrik-sim --link RECORDING

Runs Plontrik with no window, on virtual time, one script line at a time, from SCRIPT or
standard input (no SCRIPT, or -). The same seed and script give the same run, tick for tick.

options (each at most once):
  --seed N        seed of the random source (default 1)
  --app-path DIR  the folder holding img/ and lyd/ (default: the program's own folder when it
                  holds them, else ../share/plontrik beside it)
  --language L    the panels' language, da (default) or en; a language line in the script
                  wins over it
  --best FILE     keep the best shifts in FILE, as the game keeps the player's: each shift
                  among the ten best is entered at its closing panel, its recording (a
                  script that plays the run again) in best_shifts/ beside FILE; without it
                  no best list is kept
  --help          print this help and exit
  --watch FILE    the recording FILE as the viewer shows it (plontrik --replay): --at the
                  moment MS of it (default 0), at --speed 1/4, 1/2, 1, 2, 4 or 8, --paused,
                  with the --bar shown; --shot writes that frame as a PNG
  --from-link L   the same for the recording in a link (the #watch= fragment, an address
                  holding one, or - to read it from standard input); a link refused says why
                  in one line, in --language's words
  --link FILE     print the recording FILE as a link's fragment: #watch= and its text, raw
                  DEFLATE in base64url; at most 2 MiB of recording
  --version       print the version and exit

script lines:
  down KEY, up KEY, tap KEY   key events now; KEY is a code (32) or one of
                              Enter Space Left Up Right Down J N
  release KEY                 the key is no longer held, and counts as no press
                              (the host let go of it: focus loss, a controller gone)
  wait MS                     advance virtual time MS milliseconds, running the ticks due
  until PATH VALUE MAX_MS     advance virtual time until the state's PATH (as in a dump,
                              e.g. lblTid.Caption) equals VALUE, for at most MAX_MS
  expect PATH VALUE           the state's PATH must equal VALUE now, or the run stops
  random X                    queue the next random value (0 <= X < 1)
  dump                        print the state as one JSON line
  shot FILE                   write the window as a 640 x 480 PNG; FILE is the rest of the
                              line, spaces included
  language da|en              the panels' language, before every other line but comments
                              (later it is bad input)
  wait and until take at most 86400000 ms (24 hours) per line, and a line may be at most
  65536 bytes long. Lines starting with # and empty lines are skipped. plontrik --record
  writes scripts of these lines.

exit status:
  0  the script ran to its end
  1  an until was not met, an expect did not hold, or a dump or shot could not be written
  2  bad input: an option, a script line, or a script that cannot be read
)";

// Errors about the command line are one line: the help is one option away.
int Usage(const std::string& why) {
  // std::endl flushes, so the line is out even when the caller exits at once; the code returned is
  // kBadInput, exit status 2.
  std::cerr << "plontrik-sim: " << why << " (see plontrik-sim --help)" << std::endl;
  return plontrik::Sim::kBadInput;
}

}  // namespace

// Watching commands go whole to RunWatching. Every other command line is parsed here into a seed,
// an app folder, a language, a best file and at most one script, and then one Sim runs that
// script; its exit code is the program's.
int main(int argc, char** argv_given) {
  // The dump's bytes are the same on every system.
  plontrik::BinaryStandardStreams();
  // The arguments are taken as UTF-8 strings, and argc follows their count so the loop below never
  // indexes past them.
  const std::vector<std::string> args = plontrik::Utf8Arguments(argc, argv_given);
  argc = static_cast<int>(args.size());
  // Any --watch, --from-link or --link among the arguments, wherever it stands, sends the whole
  // command line to the watching parser, which has its own options.
  if (plontrik::AsksForWatching(args))
    return plontrik::RunWatching(args, std::cout, std::cerr, std::cin);
  std::uint64_t seed = 1;
  // Resolved only when --app-path does not name the folder, so an explicit folder never prints
  // a complaint about the program's own.
  std::optional<std::filesystem::path> app_path;
  // "-" means standard input, both as the default and when given as the script.
  std::string script = "-";
  bool have_script = false;
  bool have_seed = false;
  std::optional<std::filesystem::path> best;
  std::optional<plontrik::Language> language;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help") {
      std::cout << kHelp;
      return std::cout.flush() ? 0 : 1;
    }
    if (arg == "--version") {
      std::cout << "plontrik-sim " << PLONTRIK_VERSION << std::endl;
      return std::cout ? 0 : 1;
    }
    std::string error;
    // TakeLanguageOption returns how many arguments it took: 0 when arg is not its option, and a
    // negative number with error filled in when the option is bad. i moves by used - 1 because the
    // loop adds one more, so --language en (used 2) skips en.
    if (const int used = plontrik::TakeLanguageOption(
            arg, i + 1 < argc ? args[i + 1].c_str() : nullptr, language, error)) {
      if (used < 0) return Usage(error);
      i += used - 1;
      continue;
    }
    if (arg == "--best") {
      // An empty name counts as no name. This check comes before the twice check, so a second
      // --best without a value reports that it needs a name.
      if (i + 1 >= argc || args[i + 1].empty()) return Usage("--best needs a file name");
      if (best) return Usage("--best given twice");
      best = plontrik::Utf8Path(args[++i]);
      continue;
    }
    if (arg == "--seed" || arg == "--app-path") {
      if (i + 1 >= argc) return Usage(std::string(arg) + " needs a value");
      // Said twice, an option is a slip: which one was meant is not for us to guess.
      if (arg == "--seed" ? std::exchange(have_seed, true) : app_path.has_value()) {
        return Usage(std::string(arg) + " given twice");
      }
      const std::string_view value = args[++i];
      if (arg == "--seed") {
        // from_chars into the unsigned seed takes digits only: a sign, a number past 2^64 - 1, or
        // trailing text such as 12x fails the check below.
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
        if (ec != std::errc{} || end != value.data() + value.size()) {
          return Usage("--seed takes a whole number");
        }
      } else {
        app_path = plontrik::Utf8Path(value);
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return Usage("unknown option '" + plontrik::Printable(arg) + "'");
    } else if (have_script) {
      return Usage("only one script");
    } else {
      script = arg;
      have_script = true;
    }
  }
  try {
    const bool from_stdin = script == "-";
    const std::string name = from_stdin ? "standard input" : script;
    // Standard input is read to its end and closed with the reader: nothing reads it after.
    plontrik::File file = from_stdin ? plontrik::File(STDIN_FILENO)
                                     : plontrik::OpenToRead(plontrik::Utf8Path(script), false);
    // The message takes its reason from errno as the failed open left it, and the exit status is
    // 2, bad input.
    if (!file.IsOpen()) {
      std::cerr << "plontrik-sim: cannot read " << plontrik::Printable(name) << ": "
                << std::strerror(errno) << std::endl;
      return plontrik::Sim::kBadInput;
    }
    // ResolveAppPath runs only when no --app-path was given; with no --language the panels are
    // Danish.
    plontrik::Sim sim(seed, app_path ? *app_path : plontrik::ResolveAppPath(), std::cout, std::cerr,
                      language.value_or(plontrik::Language::kDanish));
    // /dev/stdin leads to whatever standard input is, so a script redirected from a file is
    // guarded as well as one named.
    const std::filesystem::path script_file =
        from_stdin ? plontrik::StandardInputName() : plontrik::Utf8Path(script);
    // An empty name sets nothing, and shot then has no script file to guard.
    if (!script_file.empty()) sim.SetScriptFile(script_file);
    if (best) sim.KeepBest(*best);
    plontrik::ScriptReader reader(std::move(file));
    return sim.Run(reader, name);
  } catch (const std::exception& e) {
    std::cerr << "plontrik-sim: " << e.what() << std::endl;
    // Anything thrown while setting up or running is reported in one line and exits with 1, not
    // with the bad-input 2.
    return 1;
  }
}
