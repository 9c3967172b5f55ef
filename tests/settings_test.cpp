// The settings file: what is read from it, what is refused and named, where it lies, and that
// a save leaves either the old file or the new one whatever happens part-way.
#include "session/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "temp_tree.h"

namespace plontrik {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

struct Said {
  std::vector<std::string> lines;
  SettingsWarning Sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void Spit(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Settings text of exactly `size` bytes: short comment lines, then "scale=2".
std::string TextOfSize(std::size_t size) {
  const std::string last = "scale=2\n";
  std::string text;
  while (text.size() + last.size() < size) {
    const std::size_t room = size - last.size() - text.size();
    text += std::string(std::min<std::size_t>(room, 80) - 1, '#') + "\n";
  }
  return text + last;
}

// What lies in a folder besides `keep`: a temporary file left behind shows up here.
std::vector<std::string> Others(const fs::path& dir, const fs::path& keep) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path() != keep) names.push_back(entry.path().filename().string());
  }
  return names;
}

// Runs `fn` as a player without root's rights: root may read and write any file, so when the
// tests run as root `fn` runs in a child that has become "nobody". Returns what `fn` returned.
std::string AsPlayer(const std::function<std::string()>& fn) {
  if (::geteuid() != 0) return fn();
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const std::string out = fn();
    const bool ok = ::write(pipe_fds[1], out.data(), out.size()) == ssize_t(out.size());
    ::_exit(ok ? 0 : 4);
  }
  ::close(pipe_fds[1]);
  std::string out;
  char piece[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], piece, sizeof piece)) > 0;) out.append(piece, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return out;
}

// ---- Reading text --------------------------------------------------------------------------

// One file, a line per row: each bad line is named once with its number, the rest are used.
TEST(Settings, EveryBadLineIsNamedWithItsNumberAndTheRestAreUsed) {
  struct Row {
    std::string line;
    std::string named;  // what the warning for this line says; empty for a good line
  };
  const std::vector<Row> rows = {
      {"\xEF\xBB\xBF# written by hand", ""},
      {"scale = 9", "scale: '9' is not a whole number from 1 to 8"},
      {"  FullScreen\t=\tTRUE  \r", ""},
      {"", ""},
      {"; another comment", ""},
      {"volume = 3", "unknown key 'volume'"},
      {"fit", "no '=' in 'fit'"},
      {"= yes", "no key before '='"},
      {"fullscreen = no", "fullscreen again (line 3 is used)"},
      {"fit = maybe", "fit: 'maybe' is neither yes nor no"},
      {std::string("sc\0ale = 2", 10), "not text"},
      {"fit = \xff\xfe", "not text"},
      {"scale = \x1b[2J", "not text"},
      {"# " + std::string(Settings::kMaxLineBytes, 'x'), "the line is too long"},
      {"scale = 2 # big", "scale: '2 # big' is not a whole number from 1 to 8"},
      {"scale =", "scale: '' is not a whole number"},
      {"scale = -1", "is not a whole number"},
      {"scale = 99999999999999999999", "is not a whole number"},
      {"skærm = ja", "unknown key 'skærm'"},
      {"scale = 04", ""},
      {"language = de", "language: 'de' is neither da (Danish) nor en (English)"},
      {"language = EN", "language: 'EN' is neither da (Danish) nor en (English)"},
      {"language = en", ""},
  };
  std::string text;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    text += rows[i].line + "\n";
    if (!rows[i].named.empty()) expected.push_back("my.ini:" + std::to_string(i + 1) + ": ");
  }
  Said said;
  const Settings s = Settings::Parse(text, "my.ini", said.Sink());
  ASSERT_EQ(said.lines.size(), expected.size());
  for (std::size_t i = 0, e = 0; i < rows.size(); ++i) {
    if (rows[i].named.empty()) continue;
    EXPECT_EQ(said.lines[e].rfind(expected[e], 0), 0u) << said.lines[e];
    EXPECT_NE(said.lines[e].find(rows[i].named), std::string::npos)
        << "line " << i + 1 << ": " << said.lines[e];
    ++e;
  }
  EXPECT_EQ(s.Int("scale"), 4);
  EXPECT_EQ(s.Bool("fullscreen"), true);
  EXPECT_EQ(s.Get("fit"), std::nullopt);
  EXPECT_EQ(s.Get("language"), "en");
  EXPECT_FALSE(s.ReadWhole());
  EXPECT_FALSE(s.Changed());
}

TEST(Settings, GoodTextIsReadWholeInAnyOfItsForms) {
  struct Case {
    std::string text;
    std::optional<int> scale;
    std::optional<bool> fullscreen;
    std::optional<bool> fit;
  };
  const Case cases[] = {
      {"", {}, {}, {}},
      {"\xEF\xBB\xBF", {}, {}, {}},
      {"scale = 3\nfullscreen = yes\nfit = no\n", 3, true, false},
      {"scale=1\r\nfullscreen=off\r\nfit=ON", 1, false, true},  // no line end at the end
      {"\xEF\xBB\xBF\n\n   \t\n# c\n;c\nSCALE = 8\n", 8, {}, {}},
      {"fit = 1\nfullscreen = False\n", {}, false, true},
  };
  for (const Case& c : cases) {
    Said said;
    const Settings s = Settings::Parse(c.text, "f", said.Sink());
    EXPECT_TRUE(said.lines.empty()) << c.text << " -> " << said.lines.front();
    EXPECT_TRUE(s.ReadWhole()) << c.text;
    EXPECT_EQ(s.Int("scale"), c.scale) << c.text;
    EXPECT_EQ(s.Bool("fullscreen"), c.fullscreen) << c.text;
    EXPECT_EQ(s.Bool("fit"), c.fit) << c.text;
  }
}

TEST(Settings, AFileOfGarbageIsNamedInAFewLinesAndWhatTheSourceIsCalledIsMadePrintable) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "\x01\x02garbage\n";
  Said said;
  const Settings s = Settings::Parse(text, "bad\x1b[2J.ini", said.Sink());
  ASSERT_EQ(said.lines.size(), std::size_t(Settings::kMaxNamedLines) + 1);
  EXPECT_EQ(said.lines[0],
            "bad\\x1b[2J.ini:1: not text (control bytes or bytes that are not UTF-8)");
  EXPECT_EQ(said.lines.back(), "bad\\x1b[2J.ini: 80 more lines the game cannot use");
  EXPECT_FALSE(s.ReadWhole());
}

TEST(Settings, SetChecksTheValueAndChangedComparesWithWhatWasRead) {
  Settings s = Settings::Parse("scale = 2\n", "f", {});
  EXPECT_FALSE(s.Changed());
  EXPECT_EQ(s.Set("scale", "9"), "scale: '9' is not a whole number from 1 to 8");
  EXPECT_EQ(s.Set("volume", "1"), "unknown key 'volume'");
  EXPECT_FALSE(s.Changed());
  EXPECT_EQ(s.Int("scale"), 2);

  EXPECT_EQ(s.Set("scale", "3"), "");
  EXPECT_TRUE(s.Changed());
  EXPECT_EQ(s.Set("scale", "2"), "");  // back to what was read: nothing to save
  EXPECT_FALSE(s.Changed());

  EXPECT_EQ(s.Set("fullscreen", "true"), "");
  EXPECT_EQ(s.Get("fullscreen"), "yes");  // kept, and written, in the game's own words
  EXPECT_EQ(s.Int("fullscreen"), std::nullopt);
  EXPECT_EQ(s.Bool("scale"), std::nullopt);
  EXPECT_TRUE(s.Changed());
  s.Unset("fullscreen");
  EXPECT_FALSE(s.Changed());
  s.Unset("scale");
  EXPECT_EQ(s.Int("scale"), std::nullopt);
  EXPECT_TRUE(s.Changed());
}

TEST(Settings, FormatGivesACommentPerKeyInTableOrderAndReadsBackTheSame) {
  Settings s = Settings::Parse(
      "# my big screen\nfit = yes\n# left at 3 since March\nscale = 3\n# the end\n", "f", {});
  ASSERT_TRUE(s.ReadWhole());
  ASSERT_EQ(s.Set("fullscreen", "on"), "");
  const std::string text = s.Format();
  EXPECT_EQ(text,
            "# Plontrik's settings, kept by the game: key = value lines; lines starting with # "
            "or ; are comments.\n"
            "\n"
            "# left at 3 since March\n"
            "# The window's size: each pixel of the yard as an N x N block, N from 1 to 8 (not "
            "set: the largest that fits the screen).\n"
            "scale = 3\n"
            "\n"
            "# Start in fullscreen: yes or no (Alt+Enter and F11 switch it in the game).\n"
            "fullscreen = yes\n"
            "\n"
            "# my big screen\n"
            "# In fullscreen, fill the screen's height instead of keeping whole-number pixel "
            "blocks: yes or no.\n"
            "fit = yes\n"
            "\n"
            "# the end\n");
  Said said;
  const Settings back = Settings::Parse(text, "f", said.Sink());
  EXPECT_TRUE(said.lines.empty());
  EXPECT_TRUE(back.ReadWhole());
  EXPECT_EQ(back.Format(), text);
  for (const SettingKey& key : KnownSettings()) EXPECT_EQ(back.Get(key.name), s.Get(key.name));

  // A key no longer set takes its player's comment to the end instead of losing it.
  s.Unset("fit");
  const std::string unset = s.Format();
  EXPECT_EQ(unset.find("fit ="), std::string::npos);
  EXPECT_NE(unset.find("\n# my big screen\n# the end\n"), std::string::npos) << unset;
}

// ---- Where the file lies -------------------------------------------------------------------

TEST(Settings, TheFileLiesUnderXdgConfigHomeOrHomeWhenThoseAreAbsolute) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<fs::path> file;
  };
  const Case cases[] = {
      {"/cfg", "/home/ole", "/cfg/plontrik/settings.ini"},
      {nullptr, "/home/ole", "/home/ole/.config/plontrik/settings.ini"},
      {"", "/home/ole", "/home/ole/.config/plontrik/settings.ini"},
      {"cfg", "/home/ole", "/home/ole/.config/plontrik/settings.ini"},  // relative: ignored
      {"/cfg", nullptr, "/cfg/plontrik/settings.ini"},
      {nullptr, nullptr, std::nullopt},
      {"", "", std::nullopt},
      {"cfg", "home/ole", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsFilePath(c.xdg, c.home), c.file)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

// ---- Reading and writing the file ----------------------------------------------------------

TEST(SettingsFile, SavedSettingsAreReadBackAndAnUnchangedSaveWritesNothing) {
  TempTree tree("settings-round-trip");
  const fs::path file = tree.root() / "cfg" / "plontrik" / "settings.ini";
  Said said;
  Settings s = ReadSettingsFile(file, said.Sink());  // missing: silent
  EXPECT_TRUE(said.lines.empty());
  EXPECT_TRUE(s.ReadWhole());

  EXPECT_EQ(SaveSettingsFile(s, file, said.Sink()), SaveResult::kUnchanged);
  EXPECT_FALSE(fs::exists(tree.root() / "cfg"));  // not even the folder

  ASSERT_EQ(s.Set("scale", "5"), "");
  ASSERT_EQ(s.Set("fit", "yes"), "");
  EXPECT_EQ(SaveSettingsFile(s, file, said.Sink()), SaveResult::kWritten);
  EXPECT_TRUE(said.lines.empty()) << said.lines.front();
  EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(Others(file.parent_path(), file), std::vector<std::string>{});

  const Settings back = ReadSettingsFile(file, said.Sink());
  EXPECT_TRUE(said.lines.empty());
  EXPECT_EQ(back.Int("scale"), 5);
  EXPECT_EQ(back.Bool("fit"), true);
  EXPECT_EQ(back.Get("fullscreen"), std::nullopt);
  EXPECT_EQ(Slurp(file), s.Format());

  // Saved is no longer changed: saving again writes nothing.
  fs::remove(file);
  EXPECT_EQ(SaveSettingsFile(s, file, said.Sink()), SaveResult::kUnchanged);
  EXPECT_FALSE(fs::exists(file));
}

// A settings file kept elsewhere and linked into place stays linked.
TEST(SettingsFile, ASaveThroughALinkWritesTheFileItPointsTo) {
  TempTree tree("settings-link");
  const fs::path kept = tree.root() / "dotfiles" / "plontrik.ini";
  const fs::path file = tree.root() / "plontrik" / "settings.ini";
  Spit(kept, "scale = 2\n");
  fs::create_directories(file.parent_path());
  fs::create_symlink(kept, file);
  Settings s = ReadSettingsFile(file, {});
  ASSERT_EQ(s.Set("scale", "4"), "");
  EXPECT_EQ(SaveSettingsFile(s, file, {}), SaveResult::kWritten);
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(Slurp(kept), s.Format());
  EXPECT_EQ(Others(kept.parent_path(), kept), std::vector<std::string>{});
}

TEST(SettingsFile, AFileWithABadLineIsNeverWrittenOverAndThatIsSaidOnce) {
  TempTree tree("settings-bad-line");
  const fs::path file = tree.root() / "settings.ini";
  const std::string mine = "scale = 2\nvolume = 11\n";
  Spit(file, mine);
  Said said;
  Settings s = ReadSettingsFile(file, said.Sink());
  ASSERT_EQ(said.lines.size(), 1u);
  EXPECT_EQ(said.lines[0], file.string() + ":2: unknown key 'volume'");
  EXPECT_EQ(s.Int("scale"), 2);

  ASSERT_EQ(s.Set("scale", "3"), "");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(SaveSettingsFile(s, file, said.Sink()), SaveResult::kKept);
  ASSERT_EQ(said.lines.size(), 2u);
  EXPECT_NE(said.lines[1].find("not saved"), std::string::npos) << said.lines[1];
  EXPECT_EQ(Slurp(file), mine);
  EXPECT_EQ(Others(tree.root(), file), std::vector<std::string>{});
}

// The player edits the file while the game runs, then changes a setting in the game: the
// game's change goes on top of the file as it is now, and a file that no longer reads whole
// is kept as it is.
TEST(SettingsFile, EditsMadeWhileTheGameRanAreKeptWithTheGamesChangeOnTop) {
  struct Case {
    const char* edited;  // the file when the game saves
    SaveResult result;
    const char* scale;  // afterwards, in the file
    const char* fit;
    const char* fullscreen;
  };
  const Case cases[] = {
      {"# mine\nscale = 2\nfit = yes\n", SaveResult::kWritten, "2", "yes", "yes"},
      {"scale = 5\n", SaveResult::kWritten, "5", nullptr, "yes"},
      {"fullscreen = yes\n", SaveResult::kUnchanged, nullptr, nullptr, "yes"},
      {"", SaveResult::kWritten, nullptr, nullptr, "yes"},
      {"scale = 2\nvolume = 11\n", SaveResult::kKept, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edited);
    TempTree tree("settings-edited");
    const fs::path file = tree.root() / "settings.ini";
    Spit(file, "scale = 2\n");
    Said said;
    Settings s = ReadSettingsFile(file, said.Sink());
    ASSERT_EQ(s.Set("fullscreen", "yes"), "");
    Spit(file, c.edited);
    EXPECT_EQ(SaveSettingsFile(s, file, said.Sink()), c.result);
    if (c.result == SaveResult::kKept) {
      EXPECT_EQ(Slurp(file), c.edited);
      ASSERT_EQ(said.lines.size(), 2u);
      EXPECT_EQ(said.lines[0], file.string() + ":2: unknown key 'volume'");
      continue;
    }
    EXPECT_TRUE(said.lines.empty()) << said.lines.front();
    const Settings back = ReadSettingsFile(file, {});
    const auto expect = [](const char* v) {
      return v ? std::optional<std::string>(v) : std::nullopt;
    };
    EXPECT_EQ(back.Get("scale"), expect(c.scale));
    EXPECT_EQ(back.Get("fit"), expect(c.fit));
    EXPECT_EQ(back.Get("fullscreen"), expect(c.fullscreen));
    if (std::string(c.edited).starts_with("# mine")) {
      EXPECT_NE(Slurp(file).find("# mine\n"), std::string::npos);
    }
    EXPECT_FALSE(s.Changed());
  }
}

// A file that cannot be read is named once, gives the game's own settings and is kept.
TEST(SettingsFile, AFileThatCannotBeReadIsNamedOnceAndKept) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* named;
  };
  const Case cases[] = {
      {"folder", [](const fs::path& f) { fs::create_directories(f); }, "a folder, not a file"},
      {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       "a FIFO, not a file"},
      {"too large", [](const fs::path& f) { Spit(f, TextOfSize(kMaxSettingsFileBytes + 1)); },
       "the file is too large (more than 64 KiB)"},
      {"unreadable",
       [](const fs::path& f) {
         Spit(f, "scale = 2\n");
         fs::permissions(f, fs::perms::none);
       },
       "cannot read it (Permission denied)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree("settings-unreadable");
    const fs::path file = tree.root() / "settings.ini";
    c.make(file);
    const auto before = fs::status(file).type();
    const std::string before_bytes = fs::is_regular_file(file) ? Slurp(file) : "";
    const std::string said = AsPlayer([&] {
      std::string out;
      Settings s = ReadSettingsFile(file, [&](const std::string& l) { out += l + "\n"; });
      if (s.Get("scale")) out += "scale was read\n";
      s.Set("fit", "yes");
      if (SaveSettingsFile(s, file, [&](const std::string& l) { out += l + "\n"; }) !=
          SaveResult::kKept) {
        out += "not kept\n";
      }
      return out;
    });
    EXPECT_EQ(said,
              file.string() + ": " + c.named +
                  "; the game's own settings are used and the file is kept\n" + file.string() +
                  ": the changed settings are not saved, so as not to write over a file the game "
                  "could not read whole\n");
    EXPECT_EQ(fs::status(file).type(), before);
    if (before == fs::file_type::regular) {
      fs::permissions(file, fs::perms::owner_read);
      EXPECT_EQ(Slurp(file), before_bytes);
    }
    EXPECT_EQ(Others(tree.root(), file), std::vector<std::string>{});
  }
}

TEST(SettingsFile, AFileJustWithinTheLimitIsRead) {
  TempTree tree("settings-limit");
  const fs::path file = tree.root() / "settings.ini";
  Spit(file, TextOfSize(kMaxSettingsFileBytes));
  ASSERT_EQ(fs::file_size(file), kMaxSettingsFileBytes);
  Said said;
  EXPECT_EQ(ReadSettingsFile(file, said.Sink()).Int("scale"), 2);
  EXPECT_TRUE(said.lines.empty());
}

// ---- A save that goes wrong part-way -------------------------------------------------------

constexpr SaveStep kSteps[] = {SaveStep::kFolder,    SaveStep::kOpen,      SaveStep::kWrite,
                               SaveStep::kWriteRest, SaveStep::kSync,      SaveStep::kClose,
                               SaveStep::kRename,    SaveStep::kSyncFolder};

struct OldAndNew {
  std::string old_text = "# mine\nscale = 2\n";
  Settings settings;
  std::string new_text;
  explicit OldAndNew(const fs::path& file) {
    Spit(file, old_text);
    settings = ReadSettingsFile(file, {});
    EXPECT_EQ(settings.Set("scale", "7"), "");
    EXPECT_EQ(settings.Set("fullscreen", "yes"), "");
    new_text = settings.Format();
  }
};

// A step that fails (a full disk, an I/O error) leaves the old file, says why, and leaves no
// temporary file; one that fails after the rename leaves the new file.
TEST(SettingsFile, AStepThatFailsLeavesTheOldFileAndNoTemporaryFile) {
  for (const SaveStep step : kSteps) {
    SCOPED_TRACE(static_cast<int>(step));
    TempTree tree("settings-fail");
    const fs::path file = tree.root() / "settings.ini";
    OldAndNew files(file);
    Said said;
    const SaveResult result = SaveSettingsFile(files.settings, file, said.Sink(),
                                               [&](SaveStep s) { return s == step ? ENOSPC : 0; });
    const bool after_rename = step == SaveStep::kSyncFolder;
    EXPECT_EQ(result, after_rename ? SaveResult::kWritten : SaveResult::kFailed);
    EXPECT_EQ(Slurp(file), after_rename ? files.new_text : files.old_text);
    EXPECT_EQ(Others(tree.root(), file), std::vector<std::string>{});
    ASSERT_EQ(said.lines.size(), 1u);
    EXPECT_EQ(said.lines[0].rfind(file.string() + ": ", 0), 0u) << said.lines[0];
    EXPECT_NE(said.lines[0].find("(No space left on device)"), std::string::npos) << said.lines[0];
    // Not stored: the next save tries again (unless the new file is in place).
    EXPECT_EQ(files.settings.Changed(), !after_rename);
  }
}

// The game killed at any step of a save: the file is the old one or the new one, whole, and
// the next save clears away the temporary file the killed game left behind.
TEST(SettingsFile, AGameKilledAtAnyStepLeavesTheOldFileOrTheNewOne) {
  for (const SaveStep step : kSteps) {
    SCOPED_TRACE(static_cast<int>(step));
    TempTree tree("settings-kill");
    const fs::path file = tree.root() / "settings.ini";
    OldAndNew files(file);
    const pid_t child = ::fork();
    if (child == 0) {
      SaveSettingsFile(files.settings, file, {}, [&](SaveStep s) {
        if (s == step) ::raise(SIGKILL);
        return 0;
      });
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const bool renamed = step == SaveStep::kSyncFolder;
    EXPECT_EQ(Slurp(file), renamed ? files.new_text : files.old_text);

    // Another game saving at this moment (pid 1 is always alive) keeps its temporary file.
    const fs::path busy = tree.root() / ".settings.ini.1.tmp";
    Spit(busy, "half a");
    Said said;
    Settings again = ReadSettingsFile(file, said.Sink());
    EXPECT_TRUE(said.lines.empty());
    ASSERT_EQ(again.Set("scale", "8"), "");
    EXPECT_EQ(SaveSettingsFile(again, file, said.Sink()), SaveResult::kWritten);
    EXPECT_EQ(Others(tree.root(), file), std::vector<std::string>{busy.filename().string()});
  }
}

TEST(SettingsFile, AReadOnlyFolderGivesAClearErrorAndLeavesTheOldFile) {
  TempTree tree("settings-read-only");
  const fs::path dir = tree.root() / "plontrik";
  const fs::path file = dir / "settings.ini";
  OldAndNew files(file);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::string said = AsPlayer([&] {
    std::string out;
    Settings s = ReadSettingsFile(file, {});
    s.Set("scale", "3");
    const SaveResult r = SaveSettingsFile(s, file, [&](const std::string& l) { out += l; });
    return out + (r == SaveResult::kFailed ? "" : " (not failed)");
  });
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(said, file.string() + ": cannot create a temporary file beside it (Permission denied)");
  EXPECT_EQ(Slurp(file), files.old_text);
  EXPECT_EQ(Others(dir, file), std::vector<std::string>{});
}

TEST(SettingsFile, WarningsOnStderrCarryTheProgramsName) {
  ::testing::internal::CaptureStderr();
  Settings::Parse("volume = 1\n", "settings.ini", WarnOnStderr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "plontrik: settings.ini:1: unknown key 'volume'\n");
}

}  // namespace
}  // namespace plontrik
