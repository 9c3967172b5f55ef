// plontrik-sim as other programs use it: a script in, JSON lines and an exit code out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "as_player.h"
#include "program.h"
#include "session/json.h"
#include "temp_tree.h"

namespace plontrik {
namespace {

using Result = testing::ProgramRun;

// Runs the sim on a script with extra arguments, capturing both streams.
Result RunSim(const std::string& script, const std::string& args = "") {
  const testing::TempTree dir("plontrik-sim-test");
  const auto script_file = dir.root() / "script.txt";
  std::ofstream(script_file) << script;
  return testing::RunCommand(std::string(PLONTRIK_SIM) + " " + args + " " + script_file.string(),
                             dir.root() / "err.txt");
}

// Runs the sim with a shell command line after the program's name (redirections included).
Result RunSimWith(const std::string& args) {
  const testing::TempTree dir("plontrik-sim-run");
  return testing::RunCommand(std::string(PLONTRIK_SIM) + " " + args, dir.root() / "err.txt");
}

// The same as a player without root's rights, for a file or folder that must be refused.
Result RunSimAsPlayer(const std::string& args) {
  const std::string packed = testing::AsPlayer([&] {
    const Result r = RunSimWith(args);
    return std::to_string(r.code) + " " + std::to_string(r.err.size()) + "\n" + r.err + r.out;
  });
  Result r;
  const std::size_t space = packed.find(' '), line_end = packed.find('\n');
  if (space == std::string::npos || line_end == std::string::npos) return r;
  r.code = std::stoi(packed.substr(0, space));
  const std::size_t err_size = std::stoul(packed.substr(space + 1, line_end - space - 1));
  r.err = packed.substr(line_end + 1, err_size);
  r.out = packed.substr(line_end + 1 + err_size);
  return r;
}

// Whether the player may start plontrik-sim at all: a build under a folder only root may enter
// (/root, where a fresh machine's root user clones) leaves the player at the folder's door, and
// the cases run as the player then cannot run; they are skipped, saying so.
bool PlayerCanRunSim() {
  static const bool can =
      testing::AsPlayer([] {
        return ::access(PLONTRIK_SIM, X_OK) == 0 ? std::string("yes") : std::string("no");
      }) == "yes";
  return can;
}
constexpr const char* kPlayerCannotRunSim =
    "the user nobody cannot reach " PLONTRIK_SIM
    " (a build folder under a folder only root may enter): the case refused a player is left "
    "out here";

std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An error message is one line, whatever text it echoes.
void ExpectOneLine(const std::string& err, const std::string& context) {
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << context << " gave " << err;
  EXPECT_TRUE(err.ends_with("\n")) << context << " gave " << err;
}

std::vector<Json> Lines(const std::string& out) {
  std::vector<Json> lines;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    auto j = ParseJson(out.substr(start, end - start));
    EXPECT_TRUE(j) << out.substr(start, end - start);
    if (j) lines.push_back(*j);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

TEST(SimCli, DumpHasExactlyTheDocumentedKeys) {
  const Result r = RunSim("dump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 1u);
  std::vector<std::string> keys;
  for (const auto& [k, v] : lines[0].object) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"t",
                                            "ended",
                                            "keyHeld",
                                            "keyPressed",
                                            "itemCaught",
                                            "itemDropped",
                                            "workerX",
                                            "workerY",
                                            "moveStep",
                                            "minWorkerX",
                                            "maxWorkerX",
                                            "gameState",
                                            "kindRoll",
                                            "itemVX",
                                            "itemVY",
                                            "itemX",
                                            "angerCycles",
                                            "angerFrame",
                                            "clockMinutes",
                                            "clockSeconds",
                                            "sortedSinceSpeedUp",
                                            "speedUpEvery",
                                            "score",
                                            "itemKind",
                                            "img_hardware",
                                            "imgMorv",
                                            "imgMorvmask",
                                            "panels",
                                            "lblTid",
                                            "lblPoints",
                                            "lblFinalScore",
                                            "timers",
                                            "sounds",
                                            "menu"}));
}

TEST(SimCli, AScriptedStartWithQueuedRandomValues) {
  const Result r = RunSim(
      "# title, one minute, controls, play\n"
      "tap Space\nwait 10\ntap down\nwait 10\ntap ENTER\nwait 10\n"
      "random 0.5\nrandom 0\n"
      "tap 32\nwait 10\n"
      "dump\n"
      "until img_hardware.Top 360 1000\n"
      "dump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Find("t")->number, 40);
  EXPECT_EQ(lines[0].Find("gameState")->number, 3);
  EXPECT_EQ(lines[0].Find("itemKind")->string, "RAM");
  EXPECT_EQ(lines[0].Find("itemVX")->number, -45);
  EXPECT_EQ(lines[0].Find("lblTid.Caption")->string, "01:00");
  EXPECT_EQ(lines[0].Find("img_hardware.Picture")->string, "\\img\\hardware\\obj_ram.gif");
  // The throw leaves with the main tick at 40; the arc's highest point comes with the 24th
  // flight tick, 24 x 25 ms later.
  EXPECT_EQ(lines[1].Find("t")->number, 40 + 24 * 25);
}

TEST(SimCli, BadLinesStopTheRunWithTheirNumber) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"dump\njump 3\ndump\n", "line 2: unknown command"},
      {"wait\n", "line 1: wait takes"},
      {"tap Escape\n", "line 1: not a key"},
      {"tap 40000\n", "line 1: not a key"},
      {"random 1\n", "line 1: random takes"},
      {"until gameState 3\n", "line 1: until takes"},
      {"until nothing.here 3 10\n", "line 1: no such path"},
      // A day of virtual time per line at most, and a number too long for any integer type is
      // still a number.
      {"wait 86400001\n", "line 1: wait: 86400001 ms is too large"},
      {"wait 99999999999999999999999\n", "line 1: wait: 99999999999999999999999 ms is too large"},
      {"until gameState 3 86400001\n", "line 1: until: 86400001 ms is too large"},
      {"until gameState 3 18446744073709551616\n", "line 1: until: 18446744073709551616 ms is"},
      {"wait -5\n", "line 1: wait takes a number of milliseconds"},
      {"wait +5\n", "line 1: wait takes a number of milliseconds"},
      {"until gameState 3 -1\n", "line 1: until needs a number of milliseconds last"},
      {"shot\n", "line 1: shot takes a file name"},
      {"shot   \r\n", "line 1: shot takes a file name"},
  };
  for (const Case& c : cases) {
    const Result r = RunSim(c.script);
    EXPECT_EQ(r.code, 2) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " gave " << r.err;
    EXPECT_LE(Lines(r.out).size(), 1u) << c.script;
  }
}

TEST(SimCli, ALineLongerThanAnyScriptLineIsABadLineFromAFileOrAStream) {
  const std::string longest = "# " + std::string(65536 - 2, 'x') + "\n";
  const std::string too_long = "#" + longest;
  // The longest line a script may have is a line; one byte more is not, even the last line.
  const Result fits = RunSim("dump\n" + longest + "dump\n");
  EXPECT_EQ(fits.code, 0) << fits.err;
  EXPECT_EQ(Lines(fits.out).size(), 2u);
  const testing::TempTree dir("plontrik-sim-long-line");
  const std::string sim = "timeout 20 " + std::string(PLONTRIK_SIM);
  struct Case {
    std::string script;  // or, when empty, the shell command
    std::string command;
    std::string message;
    std::size_t dumps;
  };
  const Case cases[] = {
      {"dump\n" + too_long + "dump\n", "", "line 2: longer than 65536 bytes", 1},
      {"dump\nwait 10\n" + too_long.substr(0, too_long.size() - 1), "", "line 3: longer than", 1},
      // Streams with no line end at all, which never end either: read up to the limit, not for
      // ever, and what came before still runs.
      {"", sim + " /dev/zero", "line 1: longer than 65536 bytes, which no script line is", 0},
      {"", sim + " < /dev/zero", "line 1: longer than", 0},
      {"", "{ printf 'dump\\n'; cat /dev/zero; } | " + sim + " -", "line 2: longer than", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const Result r = c.script.empty() ? testing::RunCommand(c.command, dir.root() / "err.txt")
                                      : RunSim(c.script);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.starts_with(c.message)) << r.err;
    ExpectOneLine(r.err, c.message);
    EXPECT_EQ(Lines(r.out).size(), c.dumps);
  }
}

TEST(SimCli, UntilThatIsNotReachedExitsOne) {
  const Result r = RunSim("until gameState 1 50\ndump\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("line 1: gameState did not become 1 within 50 ms"), std::string::npos)
      << r.err;
  EXPECT_TRUE(r.out.empty());
}

TEST(SimCli, WithoutTheRunTimeFilesTheGamePlaysOnAndSaysWhichFilesFailedOnce) {
  const testing::TempTree empty_app("plontrik-empty-app");
  const auto& empty = empty_app.root();
  const Result r = RunSim(
      // Two processors at the slowest speed: the first lands out of reach and angers him.
      "random 0\nrandom 0\nrandom 0\nrandom 0\n"
      "tap Space\nwait 10\ntap Enter\nwait 10\ntap Space\nwait 10\nwait 2500\ndump\n",
      "--app-path " + empty.string());
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 1u);
  // The processor's file is missing, so the built-in picture of a processor stands in.
  EXPECT_EQ(lines[0].Find("img_hardware.Picture")->string, "imgCPU");
  EXPECT_EQ(lines[0].Find("itemKind")->string, "CPU");
  const std::string cpu_line =
      "cannot load picture " + (empty / "img/hardware/obj_cpu.gif").string();
  const auto first = r.err.find(cpu_line);
  EXPECT_NE(first, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(cpu_line, first + 1), std::string::npos) << "named twice: " << r.err;
  EXPECT_NE(r.err.find("cannot play sound " + (empty / "lyd/argh.wav").string()), std::string::npos)
      << r.err;
  std::filesystem::remove_all(empty);
}

TEST(SimCli, AfterNOnlyDumpStillAnswers) {
  const Result r = RunSim(
      "tap Space\nwait 10\ntap Down\nwait 10\ntap Enter\nwait 10\ntap Space\nwait 10\n"
      "until gameState 5 62000\nwait 10\ntap N\nwait 10\ntap Space\nwait 1000\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].Find("ended")->boolean);
  EXPECT_EQ(lines[0].Find("keyPressed")->array.size(), 1u);  // the N; the Space never arrived
}

TEST(SimCli, HelpAndVersionAnswerOnStandardOutput) {
  const Result help = RunSimWith("--help");
  EXPECT_EQ(help.code, 0) << help.err;
  EXPECT_TRUE(help.err.empty()) << help.err;
  for (const char* part :
       {"usage: plontrik-sim", "--seed N", "--app-path DIR", "--version", "down KEY", "up KEY",
        "tap KEY", "wait MS", "until PATH VALUE MAX_MS", "random X", "dump", "shot FILE",
        "86400000", "0  the script ran", "1  an until was not met", "2  bad input"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << "the help lacks " << part;
  }
  // Help and version win over whatever else is on the line.
  const Result version = RunSimWith("--seed 3 --version --bogus");
  EXPECT_EQ(version.code, 0) << version.err;
  EXPECT_EQ(version.out, "plontrik-sim " PLONTRIK_VERSION "\n");
  EXPECT_EQ(std::string(PLONTRIK_VERSION), "1.0.0");
}

TEST(SimCli, CommandLineMistakesAreOneLineAndExitTwo) {
  for (const char* args : {"--bogus", "--seed", "--seed x", "a b", "-x", "--seed 1 --seed 1",
                           "--app-path . --seed 2 --app-path ."}) {
    const Result r = RunSimWith(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_TRUE(r.out.empty()) << args;
    ExpectOneLine(r.err, args);
  }
}

TEST(SimCli, AScriptThatCannotBeReadIsBadInputWithTheReason) {
  const testing::TempTree dir("plontrik-sim-unreadable");
  const auto locked = dir.root() / "locked.sim";
  std::ofstream(locked) << "dump\n";
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  struct Case {
    std::string args;
    std::string message;
    bool needs_permissions;  // root reads any file: run as a player
  };
  const Case cases[] = {
      {Quoted(dir.root()), "cannot read " + dir.root().string() + ": Is a directory", false},
      {"< " + Quoted(dir.root()), "cannot read standard input: Is a directory", false},
      {Quoted(dir.root() / "missing.sim"),
       "cannot read " + (dir.root() / "missing.sim").string() + ": No such file or directory",
       false},
      {Quoted(locked), "cannot read " + locked.string() + ": Permission denied", true},
  };
  for (const Case& c : cases) {
    // The player's case comes last, so the others have been checked when it is left out.
    if (c.needs_permissions && !PlayerCanRunSim()) GTEST_SKIP() << kPlayerCannotRunSim;
    const Result r = c.needs_permissions ? RunSimAsPlayer(c.args) : RunSimWith(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_EQ(r.err, "plontrik-sim: " + c.message + "\n") << c.args;
    EXPECT_TRUE(r.out.empty()) << c.args;
  }
}

TEST(SimCli, AReadErrorPartWayStopsTheRunAsBadInput) {
  // A terminal whose other end has gone away: the lines typed so far arrive, then reading
  // fails with EIO rather than coming to an end.
  // A minimal root (a container without /dev/pts) has no terminal to lend.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0) GTEST_SKIP() << "no pseudo-terminal here: " << std::strerror(errno);
  const char* name =
      ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0 ? ::ptsname(terminal) : nullptr;
  const int typist = name ? ::open(name, O_RDWR | O_NOCTTY) : -1;
  if (typist < 0) {
    const int error = errno;
    ::close(terminal);
    GTEST_SKIP() << "the pseudo-terminal's other end cannot be opened here: "
                 << std::strerror(error);
  }
  const std::string typed = "dump\nwait 10\n";
  ASSERT_EQ(::write(typist, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ::close(typist);
  const Result r = RunSimWith("<&" + std::to_string(terminal));
  ::close(terminal);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "plontrik-sim: cannot read standard input: Input/output error\n");
  EXPECT_EQ(Lines(r.out).size(), 1u) << "the line before the fault ran";
}

TEST(SimCli, OutputThatCannotBeWrittenIsNamedWithItsReasonAndExitsOne) {
  const testing::TempTree dir("plontrik-sim-unwritable");
  const auto read_only = dir.root() / "read-only";
  std::filesystem::create_directories(read_only);
  std::filesystem::permissions(
      read_only, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // A device that is always full. As root, a private one: a writer that removes a file it
  // failed to write must not take the system's /dev/full with it.
  std::filesystem::path full = "/dev/full";
  if (::geteuid() == 0) {
    full = dir.root() / "full";
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << std::strerror(errno);
  }
  struct Case {
    std::string script;
    std::string args;
    std::string message;
    bool needs_permissions;
  };
  const Case cases[] = {
      {"dump\n", "> " + Quoted(full), "line 1: cannot write the state: No space left on device",
       false},
      {"wait 10\nshot " + full.string() + "\n", "",
       "line 2: cannot write '" + full.string() + "': No space left on device", false},
      {"shot " + (dir.root() / "no/such/folder.png").string() + "\n", "",
       "line 1: cannot write '" + (dir.root() / "no/such/folder.png").string() +
           "': No such file or directory",
       false},
      {"shot " + dir.root().string() + "\n", "",
       "line 1: cannot write '" + dir.root().string() + "': Is a directory", false},
      {"shot " + (read_only / "a.png").string() + "\n", "",
       "line 1: cannot write '" + (read_only / "a.png").string() + "': Permission denied", true},
  };
  for (const Case& c : cases) {
    const auto script = dir.root() / "script.sim";
    std::ofstream(script) << c.script << "dump\n";
    const std::string args = Quoted(script) + " " + c.args;
    // The player's case comes last, so the others have been checked when it is left out.
    if (c.needs_permissions && !PlayerCanRunSim()) GTEST_SKIP() << kPlayerCannotRunSim;
    const Result r = c.needs_permissions ? RunSimAsPlayer(args) : RunSimWith(args);
    EXPECT_EQ(r.code, 1) << c.script;
    EXPECT_EQ(r.err, c.message + "\n") << c.script;
    EXPECT_TRUE(r.out.empty()) << c.script << ": the run goes on after its output was lost";
  }
  EXPECT_TRUE(std::filesystem::exists(full)) << "the full device was removed";
}

TEST(SimCli, ShotWillNotWriteOverItsOwnScript) {
  const testing::TempTree dir("plontrik-sim-own-script");
  const auto script = dir.root() / "script.sim";
  const auto link = dir.root() / "link.sim";
  const std::string text = "shot " + link.string() + "\ndump\n";
  std::ofstream(script) << text;
  std::filesystem::create_symlink(script, link);
  // Named, and as standard input: both lead to the same file.
  for (const std::string& args : {Quoted(script), "< " + Quoted(script)}) {
    const Result r = RunSimWith(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_EQ(r.err, "line 1: shot would write over the script '" + link.string() + "'\n") << args;
    EXPECT_EQ(ReadAll(script), text) << args;
  }
}

TEST(SimCli, ScriptsFromOtherEditorsRun) {
  const testing::TempTree dir("plontrik-sim-editors");
  const auto picture = dir.root() / "the yard at 10 ms.png";
  // A byte-order mark before the first command, Windows line ends, and a picture named with
  // spaces and followed by blanks.
  const Result r = RunSim(
      "\xEF\xBB\xBF"
      "dump\r\nwait 10\r\nshot " +
      picture.string() + " \t\r\ndump\r\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].Find("t")->number, 10);
  EXPECT_TRUE(ReadAll(picture).starts_with("\x89PNG\r\n\x1a\n")) << picture;
}

TEST(SimCli, UntilFindsTheMillisecondAndADayIsAllowed) {
  // until looks at the state when a tick falls due, and at t when it reaches the value asked
  // for, so t stops on the very millisecond though no tick falls due then.
  const Result r = RunSim("until t 1234 5000\ndump\nwait 86400000\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Find("t")->number, 1234);
  EXPECT_EQ(lines[1].Find("t")->number, 1234 + 86400000);
}

TEST(SimCli, OutsideTextIsEchoedEscapedAndCut) {
  const testing::TempTree dir("plontrik-sim-echo");
  const std::string esc = "\x1b[2J\x07";
  const std::string long_word(300, 'x');
  struct Case {
    std::string script;  // or, when empty, the command line
    std::string args;
    std::string expected;
  };
  const Case cases[] = {
      {"frob" + esc + "\n", "", "line 1: unknown command 'frob\\x1b[2J\\x07'"},
      {"tap A" + esc + "\n", "", "line 1: not a key: 'A\\x1b[2J\\x07'"},
      {"until a" + esc + " 1 5\n", "", "line 1: no such path in the state: 'a\\x1b[2J\\x07'"},
      {"until gameState 9" + esc + " 5\n", "",
       "line 1: gameState did not become 9\\x1b[2J\\x07 within 5 ms"},
      {"shot " + dir.root().string() + "/no/" + esc + "\xff.png\n", "",
       "line 1: cannot write '" + dir.root().string() +
           "/no/\\x1b[2J\\x07\\xff.png': No such file or directory"},
      {"", "'" + dir.root().string() + "/" + esc + "'",
       "plontrik-sim: cannot read " + dir.root().string() +
           "/\\x1b[2J\\x07: No such file or directory"},
      {"", "'--" + esc + "'", "plontrik-sim: unknown option '--\\x1b[2J\\x07'"},
      {long_word + "\n", "", "line 1: unknown command '" + std::string(200, 'x') + "...'"},
  };
  for (const Case& c : cases) {
    const Result r = c.script.empty() ? RunSimWith(c.args) : RunSim(c.script);
    EXPECT_NE(r.code, 0) << c.expected;
    EXPECT_TRUE(r.err.starts_with(c.expected)) << r.err;
    ExpectOneLine(r.err, c.expected);
    EXPECT_TRUE(std::none_of(r.err.begin(), r.err.end() - 1,
                             [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
        << "a control byte reached the terminal: " << r.err;
  }
}

}  // namespace
}  // namespace plontrik
