// The settings file: what is read from it, what is refused and named, where it lies, and that
// a save leaves either the old file or the new one whatever happens part-way.
#include "session/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "temp_tree.h"

#ifndef _WIN32
#include <dlfcn.h>
#include <sys/wait.h>

#include <csignal>

#include "as_player.h"

// The system's fsync, interposed so that a test can see what a save gets onto the disk and
// when; otherwise it passes every call on.
namespace {
std::function<void(int)> g_on_sync;
}  // namespace

extern "C" int fsync(int fd) {
  using Sync = int (*)(int);
  static const auto real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
  if (g_on_sync) g_on_sync(fd);
  return real(fd);
}
#endif

namespace plontrik {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;
#ifndef _WIN32
using testing::AsPlayer;
#endif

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
      {"loudness = 3", "unknown key 'loudness'"},
      {"fit", "no '=' in 'fit'"},
      {"= yes", "no key before '='"},
      {"fullscreen = no", "fullscreen again (line 3 is used)"},
      {"fit = maybe", "fit: 'maybe' is neither yes nor no"},
      {std::string("sc\0ale = 2", 10), "not text"},
      {"fit = \xff\xfe", "not text"},
      {"scale = \x1b[2J", "not text"},
      {"# " + std::string(5000, 'x'), ""},
      {"scale = 2 # big", "scale: '2 # big' is not a whole number from 1 to 8"},
      {"scale =", "scale: '' is not a whole number"},
      {"scale = -1", "is not a whole number"},
      {"scale = 99999999999999999999", "is not a whole number"},
      {"skærm = ja", "unknown key 'skærm'"},
      {"scale = 04", ""},
      {"scale = auto", "scale again (line 20 is used)"},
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
  EXPECT_EQ(s.Set("loudness", "1"), "unknown key 'loudness'");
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

  // The automatic size, in any letter case; a value the file could not hold on one line is
  // refused whatever its key's check would say.
  EXPECT_EQ(s.Set("scale", "Auto"), "");
  EXPECT_EQ(s.Get("scale"), "auto");
  EXPECT_EQ(s.Int("scale"), std::nullopt);
  EXPECT_EQ(s.Set("scale", "automatic"), "scale: 'automatic' is not a whole number from 1 to 8");
  const std::string two_lines = "030000005e0400008e02000014010000,My\npad,a:b0";
  EXPECT_NE(s.Set("controller_mapping", two_lines).find("is not text"), std::string::npos);
  EXPECT_EQ(s.Get("controller_mapping"), std::nullopt);
}

// The file as it stood, every line byte for byte, with the game's changes on their keys' lines
// and a key that had none at the end: lines the game cannot use (a newer version's key, a
// second line for a key, a value it refuses, bytes that are not text) outlive a save.
TEST(Settings, FormatKeepsEveryLineWhereItStoodWithTheChangesOnTheirKeysLines) {
  const std::string text =
      "\xEF\xBB\xBF# my big screen\r\n"
      "fit = maybe\r\n"
      "  Scale=3   \n"
      "future_option = 1\n"
      "\n"
      "; left at 3 since March\n"
      "scale = 5\n"
      "left = A\n"
      "caf\xE9 = oui\n"
      "fullscreen = no\n"
      "fit = sometimes";
  Settings s = Settings::Parse(text, "f", {});
  // Nothing changed: nothing moves; the last line gets the first line's end.
  EXPECT_EQ(s.Format(), text + "\r\n");

  ASSERT_EQ(s.Set("scale", "4"), "");
  ASSERT_EQ(s.Set("fit", "yes"), "");  // on the first line that names it, its value refused
  ASSERT_EQ(s.Set("up", "w"), "");
  ASSERT_EQ(s.Set("left", "a"), "");  // the same value: the line stays as the player wrote it
  const std::string written = s.Format();
  EXPECT_EQ(written,
            "\xEF\xBB\xBF# my big screen\r\n"
            "fit = yes\r\n"
            "scale = 4\n"
            "future_option = 1\n"
            "\n"
            "; left at 3 since March\n"
            "scale = 5\n"
            "left = A\n"
            "caf\xE9 = oui\n"
            "fullscreen = no\n"
            "fit = sometimes\r\n"
            "\r\n"
            "# Keys of your own for Up on the shift-length panel, e.g. W.\r\n"
            "up = W\r\n");
  const Settings back = Settings::Parse(written, "f", {});
  EXPECT_EQ(back.Format(), written);
  for (const SettingKey& key : KnownSettings()) EXPECT_EQ(back.Get(key.name), s.Get(key.name));

  // Nothing read: the file says what it is, and each key what it does.
  Settings fresh;
  ASSERT_EQ(fresh.Set("fullscreen", "on"), "");
  ASSERT_EQ(fresh.Set("scale", "2"), "");
  EXPECT_EQ(fresh.Format(),
            "# Plontrik's settings, kept by the game: key = value lines; lines starting with # "
            "or ; are comments.\n"
            "\n"
            "# The window's size: each pixel of the yard as an N x N block, N from 1 to 8 (not "
            "set: the largest that fits the screen).\n"
            "scale = 2\n"
            "\n"
            "# Start in fullscreen: yes or no (Alt+Enter and F11 switch it in the game).\n"
            "fullscreen = yes\n");
}

// A file kept with Windows line ends (as Notepad writes it) keeps them on the lines the game
// changes and adds, and one with Unix line ends keeps those.
TEST(Settings, LinesTheGameWritesTakeTheFilesOwnLineEnd) {
  for (const std::string end : {"\n", "\r\n"}) {
    SCOPED_TRACE(end.size() == 1 ? "LF" : "CRLF");
    Settings s = Settings::Parse("# mine" + end + "  SCALE = 1" + end + "fit = no", "f", {});
    ASSERT_EQ(s.Set("scale", "2"), "");
    ASSERT_EQ(s.Set("fullscreen", "yes"), "");
    EXPECT_EQ(s.Format(), "# mine" + end + "scale = 2" + end + "fit = no" + end + end +
                              "# Start in fullscreen: yes or no (Alt+Enter and F11 switch it in "
                              "the game)." +
                              end + "fullscreen = yes" + end);
  }
  // A file cut short after the CR of its last line: that line had CR LF as well.
  const Settings cut = Settings::Parse("fit = no\r\nscale = 1\r", "f", {});
  EXPECT_EQ(cut.Get("scale"), "1");
  EXPECT_EQ(cut.Format(), "fit = no\r\nscale = 1\r\n");
  EXPECT_EQ(Settings::Parse(cut.Format(), "f", {}).Format(), cut.Format());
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

#ifndef _WIN32
// A settings file kept elsewhere and linked into place stays linked. (Not on Windows: its C++
// library cannot make a link, and Windows makes one only for an administrator or in
// developer mode.)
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
#endif

// Lines the game cannot use are named as the file is read, and kept by every save.
TEST(SettingsFile, AFileWithLinesTheGameCannotUseIsSavedWithThoseLinesAsTheyStood) {
  TempTree tree("settings-bad-line");
  const fs::path file = tree.root() / "settings.ini";
  const std::string theirs = "future_option = 1\nscale = 6\n\xff\xfe\n";
  Spit(file, "scale = 2\n" + theirs);
  Said said;
  Settings s = ReadSettingsFile(file, said.Sink());
  ASSERT_EQ(said.lines.size(), 3u);
  EXPECT_EQ(said.lines[0], file.string() + ":2: unknown key 'future_option'");
  EXPECT_EQ(s.Int("scale"), 2);

  ASSERT_EQ(s.Set("scale", "3"), "");
  EXPECT_EQ(SaveSettingsFile(s, file, said.Sink()), SaveResult::kWritten);
  EXPECT_EQ(Slurp(file), "scale = 3\n" + theirs);
  // And the next change too.
  ASSERT_EQ(s.Set("fullscreen", "yes"), "");
  EXPECT_EQ(SaveSettingsFile(s, file, said.Sink()), SaveResult::kWritten);
  EXPECT_EQ(said.lines.size(), 3u);  // the saves said nothing
  EXPECT_EQ(Slurp(file).rfind("scale = 3\n" + theirs, 0), 0u);
  EXPECT_EQ(ReadSettingsFile(file, {}).Get("fullscreen"), "yes");
  EXPECT_EQ(Others(tree.root(), file), std::vector<std::string>{});
}

// The player edits the file while the game runs, then changes a setting in the game: the
// game's change goes on top of the file as it is now.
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
      {"scale = 2\nloudness = 11\n", SaveResult::kWritten, "2", nullptr, "yes"},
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
    if (std::string(c.edited).find("loudness") != std::string::npos) {
      ASSERT_EQ(said.lines.size(), 1u);
      EXPECT_EQ(said.lines[0], file.string() + ":2: unknown key 'loudness'");
      EXPECT_NE(Slurp(file).find("\nloudness = 11\n"), std::string::npos);
    } else {
      EXPECT_TRUE(said.lines.empty()) << said.lines.front();
    }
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
      {"too large", [](const fs::path& f) { Spit(f, TextOfSize(kMaxSettingsFileBytes + 1)); },
       "the file is too large (more than 64 KiB)"},
#ifndef _WIN32
      // Windows has no FIFO in its folders, and its permissions cannot take a file's reading
      // away from its owner.
      {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       "a FIFO, not a file"},
      {"unreadable",
       [](const fs::path& f) {
         Spit(f, "scale = 2\n");
         fs::permissions(f, fs::perms::none);
       },
       "cannot read it (Permission denied)"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree("settings-unreadable");
    const fs::path file = tree.root() / "settings.ini";
    c.make(file);
    const auto before = fs::status(file).type();
    const std::string before_bytes = fs::is_regular_file(file) ? Slurp(file) : "";
    const auto read_and_save = [&] {
      std::string out;
      Settings s = ReadSettingsFile(file, [&](const std::string& l) { out += l + "\n"; });
      if (s.Get("scale")) out += "scale was read\n";
      s.Set("fit", "yes");
      if (SaveSettingsFile(s, file, [&](const std::string& l) { out += l + "\n"; }) !=
          SaveResult::kKept) {
        out += "not kept\n";
      }
      return out;
    };
#ifdef _WIN32
    const std::string said = read_and_save();
#else
    const std::string said = AsPlayer(read_and_save);
#endif
    EXPECT_EQ(said,
              file.string() + ": " + c.named +
                  "; the game's own settings are used and the file is kept\n" + file.string() +
                  ": the changed settings are not saved, so as not to write over a file the game "
                  "could not read\n");
    EXPECT_EQ(fs::status(file).type(), before);
    if (before == fs::file_type::regular) {
      fs::permissions(file, fs::perms::owner_read, fs::perm_options::add);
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

constexpr SaveStep kSteps[] = {SaveStep::kFolder, SaveStep::kOpen, SaveStep::kWrite,
                               SaveStep::kSync, SaveStep::kRename};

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
// temporary file.
TEST(SettingsFile, AStepThatFailsLeavesTheOldFileAndNoTemporaryFile) {
  for (const SaveStep step : kSteps) {
    SCOPED_TRACE(static_cast<int>(step));
    TempTree tree("settings-fail");
    const fs::path file = tree.root() / "settings.ini";
    OldAndNew files(file);
    Said said;
    const SaveResult result = SaveSettingsFile(files.settings, file, said.Sink(),
                                               [&](SaveStep s) { return s == step ? ENOSPC : 0; });
    EXPECT_EQ(result, SaveResult::kFailed);
    EXPECT_EQ(Slurp(file), files.old_text);
    EXPECT_EQ(Others(tree.root(), file), std::vector<std::string>{});
    ASSERT_EQ(said.lines.size(), 1u);
    EXPECT_EQ(said.lines[0].rfind(file.string() + ": ", 0), 0u) << said.lines[0];
    EXPECT_NE(said.lines[0].find("(No space left on device)"), std::string::npos) << said.lines[0];
    // Not stored: the next save tries again.
    EXPECT_TRUE(files.settings.Changed());
  }
}

// What games killed part-way through a save left goes with the next save; what is not a
// temporary file of this settings file, or is one of a game still running, stays.
TEST(SettingsFile, ASaveRemovesOnlyTheTemporaryFilesKilledGamesLeft) {
  TempTree tree("settings-left");
  const fs::path file = tree.root() / "settings.ini";
  OldAndNew files(file);
  // No process has a number this large on either system.
  const std::vector<std::string> left = {".settings.ini.4000000001.tmp",
                                         ".settings.ini.4000000002.tmp"};
  const std::vector<std::string> kept = {".settings.ini.notes.tmp", ".settings.ini.4000000001",
                                         ".other.ini.4000000001.tmp",
                                         "settings.ini.4000000001.tmp"};
  for (const auto& name : left) Spit(tree.root() / name, "half");
  for (const auto& name : kept) Spit(tree.root() / name, "mine");
  ASSERT_EQ(SaveSettingsFile(files.settings, file, {}), SaveResult::kWritten);
  std::vector<std::string> want = kept;
  std::vector<std::string> got = Others(tree.root(), file);
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
}

#ifndef _WIN32
// Windows has no fork to kill a game part-way with, no fsync to watch, and no folder a player
// may not write into that its owner cannot; its rename writes through by itself.

// Whether an open descriptor is the file or folder at `path`.
bool Is(int fd, const fs::path& path) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Watches every fsync for as long as it lives.
class OnSync {
 public:
  explicit OnSync(std::function<void(int)> fn) { g_on_sync = std::move(fn); }
  ~OnSync() { g_on_sync = nullptr; }
  OnSync(const OnSync&) = delete;
  OnSync& operator=(const OnSync&) = delete;
};

// A save that a power cut cannot take back to half a file, nor to the old one once it is done:
// the temporary file is on the disk before it takes the settings file's name, and the folder,
// which holds the name, is synced after that.
TEST(SettingsFile, TheTemporaryFileIsSyncedBeforeTheRenameAndTheFolderAfterIt) {
  TempTree tree("settings-sync");
  const fs::path file = tree.root() / "settings.ini";
  OldAndNew files(file);
  // Whatever else lies in the folder while the game saves is its temporary file.
  const auto temporary = [&](int fd) {
    for (const auto& entry : fs::directory_iterator(tree.root())) {
      if (entry.path() != file && Is(fd, entry.path())) return true;
    }
    return false;
  };
  std::vector<std::string> syncs;
  {
    const OnSync watch([&](int fd) {
      const std::string what = temporary(fd)         ? "the temporary file"
                               : Is(fd, tree.root()) ? "the folder"
                               : Is(fd, file)        ? "the settings file"
                                                     : "something else";
      const std::string held = Slurp(file);
      syncs.push_back(what + ", the settings file " +
                      (held == files.old_text   ? "old"
                       : held == files.new_text ? "new"
                                                : "neither"));
    });
    ASSERT_EQ(SaveSettingsFile(files.settings, file, {}), SaveResult::kWritten);
  }
  EXPECT_EQ(syncs, (std::vector<std::string>{"the temporary file, the settings file old",
                                             "the folder, the settings file new"}));
}

// The game killed at any step of a save, or right after the rename: the file is the old one
// or the new one, whole, and the next save removes the temporary file the killed game left
// behind.
TEST(SettingsFile, AGameKilledAtAnyStepLeavesTheOldFileOrTheNewOne) {
  struct Kill {
    std::string when;
    std::optional<SaveStep> before;  // killed as this step begins; none: after the rename
  };
  std::vector<Kill> kills;
  for (const SaveStep step : kSteps) {
    kills.push_back({"before step " + std::to_string(static_cast<int>(step)), step});
  }
  kills.push_back({"after the rename", std::nullopt});
  for (const Kill& kill : kills) {
    SCOPED_TRACE(kill.when);
    TempTree tree("settings-kill");
    const fs::path file = tree.root() / "settings.ini";
    OldAndNew files(file);
    const pid_t child = ::fork();
    if (child == 0) {
      // The folder's sync is all that comes after the rename.
      if (!kill.before) {
        g_on_sync = [&](int fd) {
          if (Is(fd, tree.root())) ::raise(SIGKILL);
        };
      }
      SaveSettingsFile(files.settings, file, {}, [&](SaveStep s) {
        if (s == kill.before) ::raise(SIGKILL);
        return 0;
      });
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_EQ(Slurp(file), kill.before ? files.old_text : files.new_text);

    Said said;
    Settings again = ReadSettingsFile(file, said.Sink());
    EXPECT_TRUE(said.lines.empty());
    ASSERT_EQ(again.Set("scale", "8"), "");
    EXPECT_EQ(SaveSettingsFile(again, file, said.Sink()), SaveResult::kWritten);
    EXPECT_EQ(Others(tree.root(), file), std::vector<std::string>{});
    EXPECT_EQ(Slurp(file), again.Format());
  }
}

// Two games saving at once (the player started a second): one stopped just before its rename
// while the other saves whole. Each writes its own temporary file, so both saves land, the one
// renamed last holds the file, and neither leaves a temporary file behind.
TEST(SettingsFile, TwoGamesSavingAtOnceEachSaveWhole) {
  TempTree tree("settings-two");
  const fs::path file = tree.root() / "settings.ini";
  OldAndNew files(file);
  int stopped[2];
  int go_on[2];
  ASSERT_EQ(::pipe(stopped), 0);
  ASSERT_EQ(::pipe(go_on), 0);
  const pid_t first = ::fork();
  if (first == 0) {
    const SaveResult result = SaveSettingsFile(files.settings, file, {}, [&](SaveStep s) {
      if (s == SaveStep::kRename) {
        char c = 0;
        if (::write(stopped[1], &c, 1) != 1 || ::read(go_on[0], &c, 1) != 1) ::_exit(3);
      }
      return 0;
    });
    ::_exit(result == SaveResult::kWritten ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(::read(stopped[0], &c, 1), 1);
  Settings second = ReadSettingsFile(file, {});
  ASSERT_EQ(second.Set("scale", "5"), "");
  EXPECT_EQ(SaveSettingsFile(second, file, {}), SaveResult::kWritten);
  EXPECT_EQ(Slurp(file), second.Format());
  ASSERT_EQ(::write(go_on[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  for (const int fd : {stopped[0], stopped[1], go_on[0], go_on[1]}) ::close(fd);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(Slurp(file), files.new_text);
  EXPECT_EQ(Others(tree.root(), file), std::vector<std::string>{});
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

#endif

TEST(SettingsFile, WarningsOnStderrCarryTheProgramsName) {
  ::testing::internal::CaptureStderr();
  Settings::Parse("loudness = 1\n", "settings.ini", WarnOnStderr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "plontrik: settings.ini:1: unknown key 'loudness'\n");
}

}  // namespace
}  // namespace plontrik
