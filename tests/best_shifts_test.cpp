// The best shifts: a shift's closing panel enters it with its recording, the ten best stay, a
// damaged list is kept aside, and two programs entering at once both keep theirs.
#include "session/best_shifts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/key_codes.h"
#include "program.h"
#include "session/menu.h"
#include "session/settings.h"
#include "temp_tree.h"

namespace plontrik {
namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::int64_t> Scores(const std::vector<BestShift>& list) {
  std::vector<std::int64_t> scores;
  for (const BestShift& s : list) scores.push_back(s.score);
  return scores;
}

// The shift a script plays to its closing panel enters the list, and its recording plays the
// shift again in plontrik-sim to the same closing panel (its checks hold).
TEST(BestShifts, AScriptedShiftEntersTheListAndItsRecordingReplaysIt) {
  const testing::TempTree dir("plontrik-best-sim");
  const auto list = dir.root() / "best_shifts.txt";
  const std::string script = std::string(PLONTRIK_SOURCE_DIR) + "/tests/scripts/five_minutes.sim";
  const auto run = testing::RunCommand(
      std::string(PLONTRIK_SIM) + " --best '" + list.string() + "' '" + script + "'",
      dir.root() / "err.txt");
  ASSERT_EQ(run.code, 0) << run.err;
  std::string why;
  const auto kept = ParseBestShifts(ReadAll(list), why);
  ASSERT_TRUE(kept) << why;
  ASSERT_EQ(kept->size(), 1u);
  const BestShift& s = (*kept)[0];
  EXPECT_EQ(s.minutes, 5);
  EXPECT_EQ(s.date, TodayUtc());
  ASSERT_FALSE(s.recording.empty());
  const auto recording = dir.root() / "best_shifts" / s.recording;
  const std::string text = ReadAll(recording);
  EXPECT_NE(text.find("expect score " + std::to_string(s.score) + "\n"), std::string::npos) << text;
  const auto replay = testing::RunCommand(
      std::string(PLONTRIK_SIM) + " '" + recording.string() + "'", dir.root() / "err2.txt");
  EXPECT_EQ(replay.code, 0) << replay.err;
  // Without --best the sim keeps nothing.
  std::filesystem::remove_all(dir.root() / "best_shifts");
  std::filesystem::remove(list);
  const auto plain =
      testing::RunCommand(std::string(PLONTRIK_SIM) + " '" + script + "'", dir.root() / "err3.txt");
  EXPECT_EQ(plain.code, 0);
  EXPECT_FALSE(std::filesystem::exists(list));
  EXPECT_FALSE(std::filesystem::exists(dir.root() / "best_shifts"));
}

TEST(BestShifts, TheEleventhBestDropsTheWorstWithItsRecording) {
  const testing::TempTree dir("plontrik-best-ten");
  BestShifts best(dir.root() / "best_shifts.txt", {});
  // From -20 kroner (a shift of many misses ends below nothing) to 70.
  for (int i = 1; i <= 10; ++i) {
    ASSERT_TRUE(best.Enter(i * 10 - 30, 2, "2026-01-0" + std::to_string(i % 10), "wait 1\n"));
  }
  const std::string worst = best.list().back().recording;
  ASSERT_TRUE(std::filesystem::exists(best.RecordingsFolder() / worst));

  // Lower than all ten: not kept, no recording written.
  EXPECT_FALSE(best.Enter(-25, 1, "2026-02-01", "x\n"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(best.RecordingsFolder()), {}), 10);

  // Equal to the fifth: after it, which was earned first; the worst goes, recording and all.
  const auto at = best.Enter(30, 3, "2026-02-02", "wait 2\n");
  ASSERT_TRUE(at);
  EXPECT_EQ(*at, 5u);
  EXPECT_EQ(best.fresh(), at);
  EXPECT_EQ(Scores(best.list()),
            (std::vector<std::int64_t>{70, 60, 50, 40, 30, 30, 20, 10, 0, -10}));
  EXPECT_FALSE(std::filesystem::exists(best.RecordingsFolder() / worst));
  EXPECT_EQ(ReadAll(best.RecordingsFolder() / best.list()[5].recording), "wait 2\n");

  // What was written reads back as it is.
  BestShifts again(best.file(), {});
  again.Load();
  EXPECT_EQ(again.list(), best.list());
}

TEST(BestShifts, ADamagedListIsNamedKeptAsideAndAFreshOneStarted) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"not a list", "\x89PNG\r\n"},
      {"a line cut short", "300 2 2026-01-01 a.sim"},
      {"out of order", "100 2 2026-01-01 -\n200 2 2026-01-01 -\n"},
      {"a length the game has not", "100 9 2026-01-01 -\n"},
      {"a recording outside its folder", "100 2 2026-01-01 ../../x\n"},
      {"eleven shifts",
       "11 1 2026-01-01 -\n10 1 2026-01-01 -\n9 1 2026-01-01 -\n8 1 2026-01-01 -\n"
       "7 1 2026-01-01 -\n6 1 2026-01-01 -\n5 1 2026-01-01 -\n4 1 2026-01-01 -\n"
       "3 1 2026-01-01 -\n2 1 2026-01-01 -\n1 1 2026-01-01 -\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::TempTree dir("plontrik-best-damaged");
    const auto file = dir.root() / "best_shifts.txt";
    std::vector<std::string> said;
    BestShifts best(file, [&](const std::string& line) { said.push_back(line); });
    for (const char* aside : {"best_shifts.txt.damaged", "best_shifts.txt.damaged-2"}) {
      std::ofstream(file, std::ios::binary) << c.text;
      said.clear();
      best.Load();
      EXPECT_TRUE(best.list().empty());
      ASSERT_EQ(said.size(), 1u);
      EXPECT_NE(said[0].find(file.string()), std::string::npos) << said[0];
      EXPECT_NE(said[0].find(aside), std::string::npos) << said[0];
      EXPECT_EQ(ReadAll(dir.root() / aside), c.text);
      EXPECT_FALSE(std::filesystem::exists(file));
    }
    // The fresh list takes the next shift.
    ASSERT_TRUE(best.Enter(42, 1, "2026-03-03", "wait 1\n"));
    BestShifts again(file, {});
    again.Load();
    EXPECT_EQ(Scores(again.list()), std::vector<std::int64_t>{42});
  }
}

// Two programs with the same list: the second enters its shift while the first is between
// reading the list and replacing it. The lock makes it wait, and it then reads the first's
// shift and keeps both.
TEST(BestShifts, TwoProgramsEnteringAtOnceBothKeepTheirShift) {
  const testing::TempTree dir("plontrik-best-two");
  const auto file = dir.root() / "best_shifts.txt";
  std::vector<std::string> said;
  const auto say = [&said](const std::string& line) { said.push_back(line); };
  BestShifts first(file, say);
  BestShifts second(file, {});
  first.Load();
  second.Load();
  std::thread other;
  first.BeforeReplace([&] {
    other = std::thread([&] { second.Enter(200, 3, "2026-04-04", "b\n"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  });
  const auto entered = first.Enter(100, 2, "2026-04-04", "a\n");
  if (other.joinable()) other.join();
  ASSERT_TRUE(entered) << ::testing::PrintToString(said);
  BestShifts now(file, {});
  now.Load();
  EXPECT_EQ(Scores(now.list()), (std::vector<std::int64_t>{200, 100}));
  EXPECT_EQ(Scores(second.list()), (std::vector<std::int64_t>{200, 100}));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".lock"));

  // A lock a killed program left is taken over at once.
  first.BeforeReplace({});
  std::ofstream(file.string() + ".lock") << "4000000000";
  EXPECT_TRUE(first.Enter(300, 1, "2026-04-05", "c\n"));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".lock"));
}

TEST(BestShifts, KeptOnlyWithASettingsFileOrWhenTurnedOn) {
  const struct {
    const char* line;
    bool file;
    bool kept;
  } cases[] = {
      {"", false, false},
      {"", true, true},
      {"best_shifts = yes\n", true, true},
      {"best_shifts = no\n", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + (c.file ? "with a file" : "no file"));
    const Settings settings = Settings::Parse(c.line, "settings.ini", {});
    EXPECT_EQ(BestShiftsKept(settings, c.file), c.kept);
  }
}

// The menu's page lists the shifts with their length, the new one marked; turned off, it says
// how to turn it on, and the row that does writes its one line.
TEST(BestShifts, TheMenuListsThemAndTurnsThemOn) {
  const testing::TempTree dir("plontrik-best-menu");
  BestShifts best(dir.root() / "best_shifts.txt", {});
  ASSERT_TRUE(best.Enter(335, 3, "2026-12-15", "r\n"));
  ASSERT_TRUE(best.Enter(120, 1, "2026-12-14", "r\n"));
  Settings settings;
  int saved = 0;
  BestShiftKeeper keeper(
      best, [&] { return BestShiftsKept(settings, false); }, [] { return std::string(); });
  Menu menu;
  menu.UseSettings(settings, [&] { ++saved; });
  menu.UseBestShifts(keeper);
  menu.SetGameLanguage(Language::kEnglish);
  menu.Opened();
  const auto go_to = [&](Menu::Row row) {
    for (int i = 0; i < 20 && menu.ChosenRow() != row; ++i) menu.Press(vk::Down);
    ASSERT_EQ(menu.ChosenRow(), row);
  };

  go_to(Menu::Row::kBestShifts);
  menu.Press(vk::Enter);
  MenuPicture page = menu.Picture();
  EXPECT_EQ(page.title, "BEST SHIFTS");
  EXPECT_EQ(page.rows, std::vector<std::string>{"Back"});
  EXPECT_EQ(page.note, "Turn on \"Keep best shifts\" in the menu");
  menu.Press(kVkEscape);
  EXPECT_EQ(menu.ChosenRow(), Menu::Row::kBestShifts);

  go_to(Menu::Row::kKeepBest);
  EXPECT_EQ(menu.Picture().rows[static_cast<std::size_t>(menu.Picture().chosen)],
            "Keep best shifts: off");
  EXPECT_EQ(menu.Press(vk::Enter), MenuAsk::kSettingsUsed);
  EXPECT_EQ(settings.Get("best_shifts"), "yes");
  EXPECT_EQ(saved, 1);

  go_to(Menu::Row::kBestShifts);
  menu.Press(vk::Enter);
  page = menu.Picture();
  EXPECT_EQ(page.rows, (std::vector<std::string>{"1. 335 kr, 3 min, 2026-12-15",
                                                 "2. 120 kr, 1 min, 2026-12-14  NEW!", "Back"}));
  EXPECT_EQ(page.chosen, 1);
}

}  // namespace
}  // namespace plontrik
