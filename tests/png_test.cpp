// The PNG codec and the build step that unpacks the design pictures: a failure says why, and a
// write that did not reach the disk is a failure.
#include "platform/png.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "program.h"
#include "temp_tree.h"

namespace plontrik {
namespace {

namespace fs = std::filesystem;

// A device that is always full. As root a private one, so that a writer that removes what it
// failed to write cannot take the system's /dev/full with it; the test checks that it is left.
fs::path FullDevice(const testing::TempTree& tree) {
  if (::geteuid() != 0) return "/dev/full";
  const fs::path full = tree.root() / "full";
  EXPECT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << std::strerror(errno);
  return full;
}

TEST(Png, FailuresCarryLibpngsReason) {
  const std::vector<std::uint8_t> not_png = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
  std::string why;
  EXPECT_FALSE(DecodePng(not_png, "x", &why));
  EXPECT_FALSE(why.empty());

  const std::vector<Pixel> pixels(4, 0x123456);
  why.clear();
  testing::TempTree tree("plontrik-png");
  const fs::path full = FullDevice(tree);
  EXPECT_FALSE(WritePng(full, pixels, 2, 2, &why));
  EXPECT_EQ(why, "No space left on device");
  EXPECT_TRUE(fs::is_character_file(full));
  why.clear();
  EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", pixels, 2, 2, &why));
  EXPECT_FALSE(why.empty());
}

TEST(Png2Raw, ExitsNonZeroWithTheReasonWhenItsOutputIsLost) {
  testing::TempTree tree("plontrik-png2raw");
  const fs::path err = tree.root() / "err.txt";
  const std::string tool = PLONTRIK_PNG2RAW;
  const std::string png = std::string(PLONTRIK_SOURCE_DIR) + "/assets/design/yard.png";
  const fs::path full = FullDevice(tree);
  struct Case {
    const char* what;
    std::string in, out;
    const char* reason_has;  // empty: succeeds
  };
  const Case cases[] = {
      {"a good picture", png, (tree.root() / "yard.raw").string(), ""},
      {"a full disk", png, full.string(), "No space left on device"},
      {"a missing folder", png, (tree.root() / "no/yard.raw").string(), "No such file"},
      {"not a PNG", std::string(PLONTRIK_BUILD_DIR) + "/lyd/kasse.wav",
       (tree.root() / "x.raw").string(), "not a PNG"},
  };
  for (const Case& c : cases) {
    const testing::ProgramRun r =
        testing::RunCommand("'" + tool + "' '" + c.in + "' '" + c.out + "'", err);
    if (*c.reason_has == '\0') {
      EXPECT_EQ(r.code, 0) << c.what << ": " << r.err;
      // 640 x 480 pixels of 4 bytes and the two size words.
      EXPECT_EQ(fs::file_size(c.out), 640u * 480 * 4 + 8) << c.what;
    } else {
      EXPECT_EQ(r.code, 1) << c.what;
      EXPECT_NE(r.err.find(c.reason_has), std::string::npos) << c.what << ": " << r.err;
    }
  }
  EXPECT_TRUE(fs::is_character_file(full));
}

}  // namespace
}  // namespace plontrik
