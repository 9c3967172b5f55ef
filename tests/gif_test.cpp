/*
 * Checks that DecodeGif turns the shipped item picture into a named picture with one pixel for
 * each width-by-height cell, and that it returns no picture for empty, oversized, cut-short,
 * random or PNG bytes. In each of those cases the error text must contain the expected words.
 * ReadGifFile on a path that does not exist must give exactly "no such file".
 */
#include "platform/gif.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace plontrik {
namespace {

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector, not a failure.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kCpuGif = std::string(PLONTRIK_SOURCE_DIR) + "/assets/img/hardware/obj_cpu.gif";

TEST(Gif, DecodesTheItemPicture) {
  const GifResult r = DecodeGif(ReadAll(kCpuGif), "cpu");
  ASSERT_TRUE(r.picture) << r.error;
  EXPECT_EQ(r.picture->name, "cpu");
  EXPECT_GT(r.picture->width, 0);
  EXPECT_EQ(r.picture->pixels.size(),
            static_cast<std::size_t>(r.picture->width) * r.picture->height);
}

TEST(Gif, RefusesWhatIsNotAUsablePicture) {
  const std::vector<std::uint8_t> good = ReadAll(kCpuGif);
  ASSERT_GT(good.size(), 40u);
  std::vector<std::uint8_t> huge = good;
  // Bytes 6 to 9 of a GIF header are the width and height, each stored low byte first.
  huge[6] = 0x30, huge[7] = 0x75, huge[8] = 0x30, huge[9] = 0x75;  // 30000 x 30000
  std::vector<std::uint8_t> truncated(good.begin(),
                                      good.begin() + static_cast<long>(good.size() / 2));
  std::vector<std::uint8_t> noise(300);
  // Fixed arithmetic filler, so every run feeds the decoder the same bytes.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 151 + 7);
  const std::vector<std::uint8_t> png_magic = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* error_has;
  };
  const Case cases[] = {
      {"empty", {}, "the file is empty"},
      {"a header claiming 30000 x 30000", huge, "larger than the window"},
      {"truncated half-way", truncated, "the GIF is cut short"},
      {"cut inside its header", std::vector<std::uint8_t>(good.begin(), good.begin() + 10),
       "the GIF is cut short"},
      {"random bytes", noise, "not a GIF"},
      {"a PNG", png_magic, "not a GIF"},
  };
  for (const Case& c : cases) {
    const GifResult r = DecodeGif(c.bytes, "x");
    EXPECT_FALSE(r.picture) << c.what;
    // Only a fragment is matched, so any extra detail in the message leaves the test passing.
    EXPECT_NE(r.error.find(c.error_has), std::string::npos) << c.what << ": " << r.error;
  }
  EXPECT_EQ(ReadGifFile("/nonexistent/obj.gif", "x").error, "no such file");
}

}  // namespace
}  // namespace plontrik
