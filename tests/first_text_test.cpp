// The first frame's captions, rendered when the program was built.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "first_frame_text.h"
#include "game/game_window.h"
#include "label_text/prerendered_text.h"
#include "label_text/ttf_text.h"
#include "scenario.h"

namespace plontrik {
namespace {

// The window shows its first frame with the built captions and opens the font afterwards: the
// frame must be the one the font gives, and a caption the build did not know must open the
// font (once) rather than show nothing.
TEST(FirstFrameText, TheBuiltCaptionsGiveTheFontsFrameAndAnyOtherOpensTheFontOnce) {
  ASSERT_GT(kFirstFrameTextCount, 0u) << "the build found no label font";
  testing::Scenario sc;
  const WindowLayers title = sc.game().Layers();
  TtfText font;
  ASSERT_TRUE(font.ok());

  int opened = 0;
  PrerenderedText built({kFirstFrameText, kFirstFrameTextCount}, [&] {
    ++opened;
    return std::unique_ptr<TextRasterizer>(std::make_unique<TtfText>());
  });
  std::vector<Pixel> from_build, from_font;
  ComposeWindow(title, built, from_build);
  ComposeWindow(title, font, from_font);
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(from_build == from_font);

  for (const char* later : {"01:59", "5 kr", "02:00"}) {
    SCOPED_TRACE(later);
    const TextBitmapRef got = built.Render(later, 18);
    const TextBitmapRef want = font.Render(later, 18);
    EXPECT_EQ(got->width, want->width);
    EXPECT_TRUE(got->coverage == want->coverage);
  }
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(built.RealOpen());
}

}  // namespace
}  // namespace plontrik
