// A recording as a link and back: the same recording, or one line saying why not, with nothing
// run from a link that is refused.
#include "session/link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "game/frm_game.h"
#include "hosts/headless/headless_host.h"
#include "program.h"
#include "session/game_state.h"
#include "temp_tree.h"

namespace plontrik {
namespace {

Json ShapeState() {
  HeadlessHost host({}, 1);
  const frmGame shape(host);
  return GameState(shape, 0, false, {});
}

// The five-minute shift as a recording: the script without the lines only a script may hold.
std::string FiveMinutes() {
  std::ifstream in(std::string(PLONTRIK_SOURCE_DIR) + "/tests/scripts/five_minutes.sim");
  std::string text, line;
  while (std::getline(in, line)) {
    if (!line.starts_with("until ") && !line.starts_with("dump")) text += line + "\n";
  }
  return text;
}

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Link, AFiveMinuteShiftComesBackWholeAndShowsTheSameFrame) {
  const std::string text = FiveMinutes();
  ASSERT_GT(text.size(), 100'000u);
  const std::string link = RecordingLink(text);
  ASSERT_TRUE(link.starts_with("#watch="));
  EXPECT_EQ(
      link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 7),
      std::string::npos);
  const Json state = ShapeState();
  std::string error;
  const auto lines = ReadRecordingText(text, state, error);
  ASSERT_TRUE(lines) << error;
  // The fragment, a whole address around it, and the text after "#watch=" as pasted.
  for (const std::string& given :
       {link, "https://plontrik.invalid/play/" + link, link.substr(7) + "\n"}) {
    const LinkRead read = ReadLink(given, state, Language::kEnglish);
    ASSERT_EQ(read.fault, LinkRead::Fault::kNone) << read.detail;
    EXPECT_EQ(read.text, text);
    ASSERT_TRUE(read.recording);
    EXPECT_EQ(read.recording->size(), lines->size());
  }

  // Short ones too, so the base64 ends in each of its three ways.
  std::set<std::size_t> endings;
  for (std::string small = "wait 1\n"; endings.size() < 3 && small.size() < 200;
       small += "tap " + std::to_string(small.size() % 97) + "\n") {
    const std::string short_link = RecordingLink(small);
    endings.insert((short_link.size() - 7) % 4);
    EXPECT_EQ(ReadLink(short_link, state, Language::kEnglish).text, small);
  }
  EXPECT_EQ(endings.size(), 3u);

  // plontrik-sim: --link, read back with --from-link, the frame of --watch at the same moment.
  const testing::TempTree dir("plontrik-link");
  std::ofstream(dir.root() / "five.plontrik") << text;
  const std::string sim = PLONTRIK_SIM;
  const auto made = testing::RunCommand(sim + " --link " + (dir.root() / "five.plontrik").string(),
                                        dir.root() / "err.txt");
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.out, link + "\n");
  std::ofstream(dir.root() / "link.txt") << made.out;
  const auto from_link = testing::RunCommand(sim + " --from-link - --at 61000 --shot " +
                                                 (dir.root() / "link.png").string() + " < " +
                                                 (dir.root() / "link.txt").string(),
                                             dir.root() / "err.txt");
  ASSERT_EQ(from_link.code, 0) << from_link.err;
  const auto from_file =
      testing::RunCommand(sim + " --watch " + (dir.root() / "five.plontrik").string() +
                              " --at 61000 --shot " + (dir.root() / "file.png").string(),
                          dir.root() / "err.txt");
  ASSERT_EQ(from_file.code, 0) << from_file.err;
  const std::string png = Slurp(dir.root() / "file.png");
  ASSERT_FALSE(png.empty());
  EXPECT_EQ(Slurp(dir.root() / "link.png"), png);
}

TEST(Link, EveryRefusalIsOneLineAndRunsNothing) {
  using Fault = LinkRead::Fault;
  const std::string five = RecordingLink(FiveMinutes());
  // Cut at a whole group of four, so what is left is good base64url of half the bytes.
  const std::string truncated = five.substr(0, 7 + (five.size() - 7) / 2 / 4 * 4);
  const std::string bomb = RecordingLink(std::string(3 * 1024 * 1024, 'a'));
  ASSERT_LT(bomb.size(), 8 * 1024u);
  const struct {
    std::string name, link;
    Fault fault;
    std::string why;
  } cases[] = {
      {"empty fragment", "#watch=", Fault::kEmpty, "The recording in the link is empty."},
      {"comments only", RecordingLink("# plontrik 1.0.0 recorded 2026-12-15\n\n"), Fault::kEmpty,
       "The recording in the link is empty."},
      {"not base64url", "#watch=3Z1N+/x", Fault::kNotARecording, "The link holds no recording."},
      {"a length no encoding has", "#watch=AAAAA", Fault::kNotARecording,
       "The link holds no recording."},
      {"not deflate", "#watch=____", Fault::kDamaged, "The recording in the link is damaged."},
      {"truncated", truncated, Fault::kDamaged, "The recording in the link is damaged."},
      {"a zip bomb", bomb, Fault::kTooLarge,
       "The recording in the link is too large (over 2 MiB)."},
      {"a link longer than any", "#watch=" + std::string(kMaxLinkChars + 4, 'A'), Fault::kTooLarge,
       "The recording in the link is too large (over 2 MiB)."},
      {"a script's line", RecordingLink("wait 10\ndump\n"), Fault::kNotARecording,
       "The link holds no recording."},
      {"plain text", RecordingLink("Hello, friend!\n"), Fault::kNotARecording,
       "The link holds no recording."},
      {"newer version", RecordingLink("# plontrik 1.10.0 recorded 2031-01-01\nwarp 3\nwait 10\n"),
       Fault::kNewer, "The recording is from a newer version of Plontrik (1.10.0)."},
  };
  const Json state = ShapeState();
  for (const auto& c : cases) {
    const LinkRead read = ReadLink(c.link, state, Language::kEnglish);
    EXPECT_EQ(read.fault, c.fault) << c.name << ": " << read.detail;
    EXPECT_EQ(read.why, c.why) << c.name;
    EXPECT_FALSE(read.recording) << c.name;
    EXPECT_TRUE(read.text.empty()) << c.name;
  }
  // An older version's recording plays; the line comes in the game's language.
  EXPECT_EQ(ReadLink(RecordingLink("# plontrik-sim 0.9.3 recorded 2026-01-01\nwait 10\n"), state,
                     Language::kEnglish)
                .fault,
            Fault::kNone);
  EXPECT_EQ(ReadLink("#watch=____", state, Language::kDanish).why,
            "Optagelsen i linket er beskadiget.");

  // plontrik-sim says the line, exits as for bad input and writes no shot.
  const testing::TempTree dir("plontrik-link-bad");
  const auto run =
      testing::RunCommand(std::string(PLONTRIK_SIM) + " --language en --from-link '" + truncated +
                              "' --shot " + (dir.root() / "shot.png").string(),
                          dir.root() / "err.txt");
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err,
            "plontrik-sim: The recording in the link is damaged. (the compressed data ends too "
            "soon)\n");
  EXPECT_FALSE(std::filesystem::exists(dir.root() / "shot.png"));
}

}  // namespace
}  // namespace plontrik
