// The web page's design packs: the English panels, stored against their Danish drawings, come
// out of the pack as the pixels of their own PNGs; what has no drawing of its size goes in as
// it is.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/png.h"
#include "platform/web/design_format.h"

namespace plontrik {
namespace {

PictureRef Design(const std::string& file) {
  const std::string path = std::string(PLONTRIK_SOURCE_DIR) + "/assets/design/" + file;
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  std::string why;
  PictureRef p = DecodePng(bytes, path, &why);
  EXPECT_TRUE(p) << path << ": " << why;
  return p;
}

// A picture's bytes as the pack holds them: width, height, pixels.
std::vector<std::uint8_t> Raw(const Picture& p) {
  std::vector<std::uint8_t> raw(8 + p.pixels.size() * sizeof(Pixel));
  const std::uint32_t size[2] = {static_cast<std::uint32_t>(p.width),
                                 static_cast<std::uint32_t>(p.height)};
  std::memcpy(raw.data(), size, sizeof size);
  std::memcpy(raw.data() + 8, p.pixels.data(), p.pixels.size() * sizeof(Pixel));
  return raw;
}

TEST(DesignPack, EnglishPanelsComeBackAsTheirPngs) {
  const char* const panels[] = {"afslutbox", "startbox", "startbox2", "startbox3"};
  std::vector<std::uint8_t> danish, english;
  std::map<std::string, PictureRef> own;
  for (const std::string panel : panels) {
    const PictureRef da = Design(panel + ".png");
    const PictureRef en = Design(panel + "_en.png");
    ASSERT_TRUE(da && en);
    design_pack::Append(danish, panel + ".png.raw", *da);
    design_pack::Append(english, panel + "_en.png.raw", *en, da.get(), panel + ".png.raw");
    own[panel + "_en.png.raw"] = en;
  }
  // Against a picture of another size: kept as it is, and said to be.
  const PictureRef yard = Design("yard.png");
  const PictureRef van = Design("van.png");
  ASSERT_TRUE(yard && van);
  design_pack::Append(english, "yard.png.raw", *yard, van.get(), "van.png.raw");
  own["yard.png.raw"] = yard;

  std::map<std::string, std::span<const std::uint8_t>> by_name;
  for (const auto& e : design_pack::Index(danish)) {
    EXPECT_TRUE(e.against.empty()) << e.name;
    by_name[e.name] = e.bytes;
  }
  ASSERT_EQ(by_name.size(), std::size(panels));
  const auto entries = design_pack::Index(english);
  ASSERT_EQ(entries.size(), own.size());
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(own.count(e.name));
    if (e.name == "yard.png.raw") {
      EXPECT_TRUE(e.against.empty());
    } else {
      ASSERT_TRUE(by_name.count(e.against)) << e.against;
      // Stored as it is, the pack would have gained nothing.
      EXPECT_NE(std::vector<std::uint8_t>(e.bytes.begin(), e.bytes.end()), Raw(*own[e.name]));
      EXPECT_TRUE(design_pack::Restore(e.bytes, by_name[e.against]));
    }
    EXPECT_EQ(std::vector<std::uint8_t>(e.bytes.begin(), e.bytes.end()), Raw(*own[e.name]));
  }
  // Restoring against a picture of another size changes nothing.
  const auto yard_entry = entries.back();
  const std::vector<std::uint8_t> before(yard_entry.bytes.begin(), yard_entry.bytes.end());
  EXPECT_FALSE(design_pack::Restore(yard_entry.bytes, by_name.begin()->second));
  EXPECT_EQ(std::vector<std::uint8_t>(yard_entry.bytes.begin(), yard_entry.bytes.end()), before);
}

}  // namespace
}  // namespace plontrik
