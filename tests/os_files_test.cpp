// The file calls that differ between systems (platform/os_files.h), through what the game does
// with them: settings and recordings in a folder named in letters from several alphabets, files
// told apart by identity under any name, and a replacement that leaves no temporary file. The
// same tests run on every system the game is built for.
#include "platform/os_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/time.h>

#include <csignal>
#include <thread>
#endif

#include "platform/files.h"
#include "session/recording.h"
#include "session/settings.h"
#include "temp_tree.h"

namespace plontrik {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// Danish, Greek, Cyrillic and Japanese letters and a dash: none of them in a Western code page
// all at once.
const fs::path kFolder = Utf8Path("Indstillinger – æøå Ωμέγα Жук 設定");

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(OsFiles, TextOfAPathIsUtf8BothWays) {
  const std::string utf8 = "æøå Ωμέγα 設定";
  EXPECT_EQ(Utf8Path(utf8).string(), utf8);
  EXPECT_EQ(Utf8Path(utf8).filename().string(), utf8);
}

TEST(OsFiles, SettingsInAFolderNamedInAnyLettersAreWrittenReadAndReplaced) {
  TempTree tree("os-files-settings");
  const fs::path file = tree.root() / kFolder / "settings.ini";
  std::vector<std::string> said;
  const auto sink = [&](const std::string& line) { said.push_back(line); };

  Settings s = ReadSettingsFile(file, sink);
  ASSERT_EQ(s.Set("scale", "3"), "");
  EXPECT_EQ(SaveSettingsFile(s, file, sink), SaveResult::kWritten);
  EXPECT_EQ(ReadSettingsFile(file, sink).Int("scale"), 3);

  // The second save puts a new file in the place of the one there.
  ASSERT_EQ(s.Set("scale", "4"), "");
  ASSERT_EQ(s.Set("fullscreen", "yes"), "");
  EXPECT_EQ(SaveSettingsFile(s, file, sink), SaveResult::kWritten);
  const Settings back = ReadSettingsFile(file, sink);
  EXPECT_EQ(back.Int("scale"), 4);
  EXPECT_EQ(back.Bool("fullscreen"), true);
  EXPECT_EQ(Slurp(file), s.Format());
  EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{"settings.ini"});
  EXPECT_TRUE(said.empty()) << said.front();
}

TEST(OsFiles, OnWindowsTheSettingsLieInTheRoamingApplicationData) {
  const fs::path app_data = fs::current_path() / kFolder;
  EXPECT_EQ(WindowsSettingsFilePath(app_data), app_data / "Plontrik" / "settings.ini");
  EXPECT_EQ(WindowsSettingsFilePath(""), std::nullopt);
  EXPECT_EQ(WindowsSettingsFilePath("AppData"), std::nullopt);
}

TEST(OsFiles, SettingsThatCannotBeReadAreNamedAndKept) {
  struct Case {
    const char* name;
    void (*make)(const fs::path&);
    const char* named;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& f) { fs::create_directories(f); }, "a folder, not a file"},
      {"too large",
       [](const fs::path& f) {
         std::ofstream(f, std::ios::binary) << std::string(kMaxSettingsFileBytes + 1, '#');
       },
       "the file is too large (more than 64 KiB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree("os-files-unreadable");
    const fs::path file = tree.root() / kFolder / "settings.ini";
    fs::create_directories(file.parent_path());
    c.make(file);
    std::vector<std::string> said;
    const auto sink = [&](const std::string& line) { said.push_back(line); };
    Settings s = ReadSettingsFile(file, sink);
    ASSERT_EQ(s.Set("fit", "yes"), "");
    EXPECT_EQ(SaveSettingsFile(s, file, sink), SaveResult::kKept);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], file.string() + ": " + c.named +
                           "; the game's own settings are used and the file is kept");
    EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{"settings.ini"});
  }
}

TEST(OsFiles, AFileIsKnownByItsIdentityUnderAnyName) {
  TempTree tree("os-files-identity");
  const fs::path dir = tree.root() / kFolder;
  fs::create_directories(dir);
  std::ofstream(dir / "a.sim", std::ios::binary) << "wait 1\n";
  std::ofstream(dir / "b.sim", std::ios::binary) << "wait 1\n";
  fs::create_hard_link(dir / "a.sim", dir / Utf8Path("også a.sim"));

  const auto id = [](const fs::path& file) {
    const File opened = OpenToRead(file, true);
    EXPECT_TRUE(opened.IsOpen()) << file.string() << ": " << std::strerror(errno);
    const auto info = InfoOf(opened.fd());
    EXPECT_TRUE(info && info->regular);
    return info ? info->id : FileId{};
  };
  EXPECT_EQ(id(dir / "a.sim"), id(dir / Utf8Path("også a.sim")));
  EXPECT_NE(id(dir / "a.sim"), id(dir / "b.sim"));

  // Recording over the file being replayed is refused under its other name; over another file
  // it is allowed, and that file is emptied only when the session starts.
  std::string error;
  RecordingFile f = OpenRecordingFile(dir / Utf8Path("også a.sim"), true, id(dir / "a.sim"), error);
  EXPECT_EQ(f.fd, -1);
  EXPECT_EQ(error, "it is the recording being replayed");
  f = OpenRecordingFile(dir / "b.sim", false, id(dir / "a.sim"), error);
  EXPECT_EQ(f.fd, -1);
  EXPECT_EQ(error, "it exists (--force writes over it)");
  f = OpenRecordingFile(dir / "b.sim", true, id(dir / "a.sim"), error);
  ASSERT_GE(f.fd, 0) << error;
  EXPECT_FALSE(f.created);
  EXPECT_EQ(Slurp(dir / "b.sim"), "wait 1\n");
  EXPECT_EQ(StartRecordingFile(f), "");
  EXPECT_EQ(Slurp(dir / "b.sim"), "");
  File(f.fd).Close();

  // A file the recording made is taken away again when the session never starts.
  f = OpenRecordingFile(dir / Utf8Path("ny optagelse.sim"), false, std::nullopt, error);
  ASSERT_GE(f.fd, 0) << error;
  EXPECT_TRUE(f.created);
  AbandonRecordingFile(f, dir / Utf8Path("ny optagelse.sim"));
  EXPECT_FALSE(fs::exists(dir / Utf8Path("ny optagelse.sim")));
}

TEST(OsFiles, WhatIsNotAFileIsSaidSo) {
  TempTree tree("os-files-kinds");
  const File opened = OpenToRead(tree.root(), true);
  ASSERT_TRUE(opened.IsOpen()) << std::strerror(errno);
  const auto info = InfoOf(opened.fd());
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->regular);
  EXPECT_EQ(info->not_a_file, "a folder, not a file");
  EXPECT_FALSE(OpenToRead(tree.root() / "missing", true).IsOpen());
  EXPECT_EQ(errno, ENOENT);
}

#ifndef _WIN32
// A signal (a timer's, a window system's) comes in the middle of a write or a read: it cuts the
// call short or fails it with EINTR. A whole write still writes everything once, in order, and a
// read tries again instead of taking the signal for an error.
TEST(OsFiles, WholeWritesAndReadsGoOnThroughSignals) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  File in(ends[0]);
  File out(ends[1]);
  // No SA_RESTART: the system hands the interruption to the caller.
  struct sigaction tick {};
  struct sigaction was {};
  tick.sa_handler = [](int) {};
  ASSERT_EQ(::sigaction(SIGALRM, &tick, &was), 0);
  // A reader that gives up closes its end: the writer then fails with EPIPE instead of
  // waiting for ever, and lives.
  const auto pipe_was = std::signal(SIGPIPE, SIG_IGN);
  const itimerval often{{0, 300}, {0, 300}};
  ASSERT_EQ(::setitimer(ITIMER_REAL, &often, nullptr), 0);

  std::string sent(8 << 20, '\0');
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + (i >> 13));
  std::string got;
  int read_error = 0;
  // Read in small pieces, so that the writer waits on a full pipe most of the time.
  std::thread reader([&] {
    char piece[4096];
    for (;;) {
      const std::ptrdiff_t n = in.ReadSome(piece, sizeof piece);
      if (n < 0) read_error = errno;
      if (n <= 0) break;
      got.append(piece, static_cast<std::size_t>(n));
    }
    in.Close();
  });
  const int write_error = out.WriteAll(sent);
  out.Close();
  reader.join();
  const itimerval off{};
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::sigaction(SIGALRM, &was, nullptr);
  std::signal(SIGPIPE, pipe_was);

  EXPECT_EQ(write_error, 0) << std::strerror(write_error);
  EXPECT_EQ(read_error, 0) << std::strerror(read_error);
  EXPECT_EQ(got.size(), sent.size());
  EXPECT_TRUE(got == sent);
}
#endif

}  // namespace
}  // namespace plontrik
