// Where the game reads its run-time files from: beside the program in a build tree, under
// ../share/plontrik in an install, never from the working folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/run_time_files.h"
#include "program.h"
#include "temp_tree.h"

namespace plontrik {
namespace {

namespace fs = std::filesystem;

using testing::TempTree;

int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// The build copies, installs and serves the files of its list (run_time_files.txt); the hosts
// load what the game's table names before play: the two must be the same files.
TEST(RunTimeFiles, TheBuildsListIsTheGamesTable) {
  std::ifstream in(fs::path(PLONTRIK_BUILD_DIR) / "run_time_files.txt");
  ASSERT_TRUE(in) << "the build wrote no list";
  std::vector<std::string> built;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) built.push_back(line);
  }
  std::vector<std::string> named;
  for (const auto& table : {std::span(kItemPictures), std::span(kCues)}) {
    for (const std::string_view game_path : table) {
      std::string file(game_path.substr(1));
      std::replace(file.begin(), file.end(), '\\', '/');
      named.push_back(file);
    }
  }
  std::sort(built.begin(), built.end());
  std::sort(named.begin(), named.end());
  EXPECT_EQ(built, named);
}

TEST(AppPath, ChoosesTheProgramsFolderOrTheInstalledShareFolder) {
  struct Case {
    const char* what;
    std::vector<const char*> files;  // under the temp root; the program lies in prefix/bin
    const char* want;                // relative to the root; empty: no folder, no files read
  };
  const Case cases[] = {
      {"a build tree with the pictures", {"prefix/bin/img/hardware/obj_cpu.gif"}, "prefix/bin"},
      {"a build tree with the sounds", {"prefix/bin/lyd/kasse.wav"}, "prefix/bin"},
      {"an install", {"prefix/share/plontrik/img/hardware/obj_cpu.gif"}, "prefix/share/plontrik"},
      {"an install with only sounds",
       {"prefix/share/plontrik/lyd/kasse.wav"},
       "prefix/share/plontrik"},
      {"both: the program's own folder wins",
       {"prefix/bin/lyd/kasse.wav", "prefix/share/plontrik/lyd/kasse.wav"},
       "prefix/bin"},
      {"other files do not make a game folder",
       {"prefix/bin/lyd/other.wav", "prefix/bin/img/obj_cpu.gif",
        "prefix/share/plontrik/lyd/kasse.wav"},
       "prefix/share/plontrik"},
      {"a share folder of another name does not count", {"prefix/share/other/lyd/kasse.wav"}, ""},
  };
  for (const Case& c : cases) {
    TempTree tree("plontrik-app-path");
    fs::create_directories(tree.root() / "prefix/bin");
    for (const char* f : c.files) tree.Touch(f);
    std::ostringstream err;
    const fs::path got = ResolveAppPath(tree.root() / "prefix/bin", err);
    EXPECT_EQ(got, *c.want ? tree.root() / c.want : fs::path()) << c.what;
    const bool found = HoldsRunTimeFiles(got);
    // Only a folder without the files is worth a line on stderr.
    EXPECT_EQ(err.str().empty(), found) << c.what << ": " << err.str();
  }
}

TEST(AppPath, AFolderOfTheFilesNameIsNotTheFile) {
  TempTree tree("plontrik-app-path-dir");
  fs::create_directories(tree.root() / "bin/img/hardware/obj_cpu.gif");
  fs::create_directories(tree.root() / "bin/lyd/kasse.wav");
  EXPECT_FALSE(HoldsRunTimeFiles(tree.root() / "bin"));
}

TEST(AppPath, WithoutTheFilesItNamesBothFoldersOnceAndReadsNoFiles) {
  TempTree tree("plontrik-app-path-none");
  const fs::path bin = tree.root() / "prefix/bin";
  fs::create_directories(bin);
  std::ostringstream err;
  EXPECT_EQ(ResolveAppPath(bin, err), fs::path());
  EXPECT_EQ(Lines(err.str()), 1) << err.str();
  EXPECT_NE(err.str().find(bin.string()), std::string::npos) << err.str();
  // The share folder is named as a plain path, without the "bin/.." detour.
  EXPECT_NE(err.str().find((tree.root() / "prefix/share/plontrik").string()), std::string::npos)
      << err.str();
}

TEST(AppPath, AnUnknownProgramFolderReadsNoFilesAtAll) {
  std::ostringstream err;
  EXPECT_TRUE(ResolveAppPath(fs::path(), err).empty());
  EXPECT_EQ(Lines(err.str()), 1) << err.str();
  // An empty App.Path must not turn into paths relative to the working folder.
  struct NullHost : Host {
    NullHost() : Host(fs::path(), 1) {}
    void PlayCue(std::string_view) override {}
    void Randomize() override {}
  } host;
  EXPECT_FALSE(host.AppFile("\\lyd\\kasse.wav").has_value());
}

// Runs `program` from `cwd` on a script that starts a shift and throws a part (which loads a
// picture from App.Path), capturing both streams.
testing::ProgramRun RunFrom(const fs::path& program, const fs::path& cwd, const fs::path& scratch,
                            const std::string& args = "") {
  const fs::path script = scratch / "script.txt";
  const fs::path err_file = scratch / "err.txt";
  std::ofstream(script) << "tap Space\nwait 10\ntap Enter\nwait 10\ntap Space\nwait 100\n"
                           "dump\n";
  return testing::RunCommand("cd '" + cwd.string() + "' && '" + program.string() + "' " + args +
                                 " '" + script.string() + "'",
                             err_file);
}

// The real program, copied into an install-like tree and started from a folder that does hold
// the run-time files (the build tree): only the program's own place decides.
TEST(AppPath, AnInstalledProgramFindsItsShareFolderWhereverItIsStarted) {
  TempTree tree("plontrik-app-path-install");
  const fs::path bin = tree.root() / "prefix/bin";
  fs::create_directories(bin);
  fs::copy_file(PLONTRIK_SIM, bin / "plontrik-sim");
  const fs::path build = PLONTRIK_BUILD_DIR;
  ASSERT_TRUE(HoldsRunTimeFiles(build));

  // No run-time files anywhere near the program: one line naming the folders tried, then the
  // game plays on without naming each missing file again.
  testing::ProgramRun bare = RunFrom(bin / "plontrik-sim", build, tree.root());
  EXPECT_EQ(bare.code, 0) << bare.err;
  EXPECT_NE(bare.out.find("\"gameState\":3"), std::string::npos) << bare.out;
  std::size_t tried = bare.err.find("no run-time files");
  ASSERT_NE(tried, std::string::npos) << bare.err;
  EXPECT_NE(bare.err.find(bin.string(), tried), std::string::npos) << bare.err;
  EXPECT_EQ(bare.err.find('\n'), bare.err.size() - 1) << bare.err;

  // --app-path names the folder outright: nothing to complain about.
  testing::ProgramRun given = RunFrom(bin / "plontrik-sim", tree.root(), tree.root(),
                                      "--app-path '" + build.string() + "'");
  EXPECT_EQ(given.code, 0) << given.err;
  EXPECT_EQ(given.err, "");

  // The run-time files under share/plontrik: found, and the part picture loads from there.
  const fs::path share = tree.root() / "prefix/share/plontrik";
  fs::create_directories(share);
  fs::copy(build / "img", share / "img", fs::copy_options::recursive);
  fs::copy(build / "lyd", share / "lyd", fs::copy_options::recursive);
  testing::ProgramRun installed = RunFrom(bin / "plontrik-sim", build, tree.root());
  EXPECT_EQ(installed.code, 0) << installed.err;
  EXPECT_EQ(installed.err, "");
  EXPECT_NE(installed.out.find("\"gameState\":3"), std::string::npos) << installed.out;
}

}  // namespace
}  // namespace plontrik
