// The log that keeps what the program says on stderr: where it lies, that a run which says
// nothing writes none, that it holds the last run's lines alone, and the window program
// writing it.
#include "session/log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "program.h"
#include "temp_tree.h"

namespace plontrik {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LogFile, ItLiesUnderXdgStateHomeOrHomeWhenThoseAreAbsolute) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<fs::path> file;
  };
  const Case cases[] = {
      {"/st", "/home/ole", "/st/plontrik/plontrik.log"},
      {nullptr, "/home/ole", "/home/ole/.local/state/plontrik/plontrik.log"},
      {"", "/home/ole", "/home/ole/.local/state/plontrik/plontrik.log"},
      {"st", "/home/ole", "/home/ole/.local/state/plontrik/plontrik.log"},  // relative: ignored
      {nullptr, nullptr, std::nullopt},
      {"st", "home/ole", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogFilePath(c.xdg, c.home), c.file)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

// A run that says nothing leaves no file and the last run's log as it was; one that says
// something empties the log and keeps its own lines, which the stream gets as before.
TEST(LogFile, ARunThatSaysNothingWritesNothingAndTheLogHoldsTheLastRunsLines) {
  const TempTree tree("log-runs");
  const fs::path file = tree.root() / "state" / "plontrik" / "plontrik.log";
  std::ostringstream err;
  { const StreamLog quiet(err, file); }
  EXPECT_FALSE(fs::exists(tree.root() / "state"));

  {
    const StreamLog log(err, file);
    err << "plontrik: first run" << std::endl;
    err << "plontrik: " << 2 << '\n' << std::flush;
  }
  EXPECT_EQ(err.str(), "plontrik: first run\nplontrik: 2\n");
  EXPECT_EQ(Slurp(file), err.str());
  err << "after the log\n";  // the stream's own buffer is back
  EXPECT_EQ(Slurp(file), "plontrik: first run\nplontrik: 2\n");

  { const StreamLog quiet(err, file); }
  EXPECT_EQ(Slurp(file), "plontrik: first run\nplontrik: 2\n");
  {
    const StreamLog log(err, file);
    err << "plontrik: second run\n" << std::flush;
  }
  EXPECT_EQ(Slurp(file), "plontrik: second run\n");
}

TEST(LogFile, ALogThatCannotBeWrittenIsSaidOnceAndAFloodIsCut) {
  const TempTree tree("log-faults");
  tree.Touch("file");
  std::ostringstream err;
  {
    const StreamLog log(err, tree.root() / "file" / "plontrik.log");  // a file for a folder
    err << "plontrik: one\n" << std::flush;
    err << "plontrik: two\n" << std::flush;
  }
  const std::string said = err.str();
  EXPECT_EQ(said.find("plontrik: cannot write the log "), 0u) << said;
  EXPECT_NE(said.find("; what is said here is not kept\nplontrik: one\nplontrik: two\n"),
            std::string::npos)
      << said;

  const fs::path file = tree.root() / "flood.log";
  std::ostringstream flood;
  const std::string line = "plontrik: " + std::string(90, 'x') + "\n";
  {
    const StreamLog log(flood, file);
    for (int i = 0; i < 1000; ++i) flood << "plontrik: " << std::string(90, 'x') << std::endl;
  }
  EXPECT_EQ(flood.str().size(), 1000 * line.size());
  const std::string kept = Slurp(file);
  EXPECT_LE(kept.size(), StreamLog::kMaxBytes + 100);
  EXPECT_GT(kept.size(), StreamLog::kMaxBytes - line.size());
  EXPECT_TRUE(kept.ends_with("\nplontrik: the log ends here; more was said on stderr\n"));
}

// The window program keeps in the log exactly what it said on stderr: here a settings line it
// cannot use and the window it could not open.
TEST(LogFile, TheWindowProgramKeepsWhatItSaysOnStderr) {
  const TempTree tree("log-program");
  const fs::path settings = tree.root() / "config" / "plontrik" / "settings.ini";
  fs::create_directories(settings.parent_path());
  std::ofstream(settings) << "loudness = 11\n";
  const testing::ProgramRun r = testing::RunCommand(
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_CONFIG_HOME='" +
          (tree.root() / "config").string() + "' XDG_STATE_HOME='" +
          (tree.root() / "state").string() + "' timeout 60 '" + PLONTRIK_GAME + "'",
      tree.root() / "err");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("settings.ini:1: unknown key 'loudness'\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("plontrik: cannot open a window"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(tree.root() / "state" / "plontrik" / "plontrik.log"), r.err);
}

}  // namespace
}  // namespace plontrik
