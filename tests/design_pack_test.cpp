// The web page's design packs: the English panels, stored against their Danish drawings, and
// the page's touch drawings, stored against the game's, come out of the pack as the pixels of
// their own PNGs; what has no drawing of its size goes in as it is.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "hosts/web/design_format.h"
#include "platform/png.h"

namespace plontrik {
namespace {

PictureRef Design(const std::string& file, const char* folder = "design") {
  const std::string path = std::string(PLONTRIK_SOURCE_DIR) + "/assets/" + folder + "/" + file;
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

TEST(DesignPack, PanelsStoredAgainstOthersComeBackAsTheirPngs) {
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
    if (panel == "afslutbox") continue;
    const PictureRef touch = Design(panel + "_touch.png", "web");
    ASSERT_TRUE(touch);
    design_pack::Append(english, panel + "_touch.png.raw", *touch, da.get(), panel + ".png.raw");
    own[panel + "_touch.png.raw"] = touch;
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
    const std::vector<std::uint8_t> stored(e.bytes.begin(), e.bytes.end());
    if (e.name == "yard.png.raw") {
      EXPECT_TRUE(e.against.empty());
      EXPECT_EQ(stored, Raw(*own[e.name]));
      continue;
    }
    ASSERT_TRUE(by_name.count(e.against)) << e.against;
    // Only where the words and keys differ: a panel has bands of words, not a picture's worth.
    EXPECT_LT(stored.size(), Raw(*own[e.name]).size() / 4);
    const auto restored = design_pack::Restore(e.bytes, by_name[e.against]);
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, Raw(*own[e.name]));
  }
  // Against a picture of another size, or with a patch cut short or outside the picture:
  // nothing.
  const auto& yard_entry = entries.back();
  EXPECT_FALSE(design_pack::Restore(yard_entry.bytes, by_name.begin()->second));
  const auto& en = entries.front();
  const std::vector<std::uint8_t> whole(en.bytes.begin(), en.bytes.end());
  const auto against = by_name[en.against];
  EXPECT_FALSE(design_pack::Restore(std::span(whole).first(whole.size() - 1), against));
  std::vector<std::uint8_t> moved = whole;
  moved[12] = 0xFF;  // the first patch's left edge past the right of the picture
  EXPECT_FALSE(design_pack::Restore(moved, against));
}

}  // namespace
}  // namespace plontrik
