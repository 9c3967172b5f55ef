// plontrik-sim as other programs use it: a script in, JSON lines and an exit code out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "program.h"
#include "temp_tree.h"
#include "tools/plontrik-sim/json.h"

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
                                            "sounds"}));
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
  };
  for (const Case& c : cases) {
    const Result r = RunSim(c.script);
    EXPECT_EQ(r.code, 2) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " gave " << r.err;
    EXPECT_LE(Lines(r.out).size(), 1u) << c.script;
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

}  // namespace
}  // namespace plontrik
