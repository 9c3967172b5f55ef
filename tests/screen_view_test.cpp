// How the frame reaches a screen of any size: the window's scale, where the frame sits in
// fullscreen, the scaling of the parts that changed, the screen options against the settings
// file, and the program's own keys, which the game never sees.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "platform/frame_view.h"
#include "program.h"
#include "session/screen_options.h"
#include "temp_tree.h"

namespace plontrik {
namespace {

TEST(ScreenView, TheDefaultWindowScaleIsTheLargestThatFitsNinetyPercentOfTheUsableArea) {
  struct Case {
    int w, h, scale;
  };
  for (const Case c : {
           Case{1920, 1040, 1},   // 1080p with a 40-pixel panel: 960 rows would not fit in 936
           Case{2560, 1400, 2},   // 1440p with a panel
           Case{3840, 2120, 3},   // 4K with a panel: 1920 rows would not fit in 1908
           Case{1920, 1080, 2},   // 1080p, all of it usable: 960 fits in 972
           Case{1024, 768, 1},    // the window is larger than 90 %, still 1
           Case{3840, 2160, 4},   // 4K, all usable
           Case{1920, 1067, 2},   // 960 rows fit in 90 % of 1067 (960.3)
           Case{1920, 1066, 1},   // and not in 90 % of 1066 (959.4)
           Case{1423, 2000, 2},   // the same at the width: 1280 in 1280.7
           Case{1422, 2000, 1},   // 1280 in 1279.8
           Case{320, 200, 1},     // a screen smaller than the frame: at least 1
           Case{0, 0, 1},         // a display that says nothing
           Case{20000, 20000, 8}  // at most 8
       }) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(DefaultWindowScale(c.w, c.h), c.scale);
  }
  EXPECT_EQ(LargestFittingScale(1920, 1080), 2);
  EXPECT_EQ(LargestFittingScale(1280, 959), 1);
  EXPECT_EQ(LargestFittingScale(639, 480), 0);
  EXPECT_EQ(LargestFittingScale(20000, 20000), 8);
}

TEST(ScreenView, AScaleAskedForIsCappedAtTheLargestWhoseWindowFitsTheUsableArea) {
  struct Case {
    int asked, w, h, scale;
  };
  for (const Case c : {
           Case{3, 1920, 1080, 2},   // 1440 rows in 1080: the fault this guards against
           Case{2, 1920, 1080, 2},   // fits as it is
           Case{1, 3840, 2160, 1},   // a smaller one than fits is kept
           Case{8, 3840, 2160, 4},   // 4K: 1920 rows in 2160
           Case{2, 1280, 959, 1},    // one row short
           Case{2, 1280, 960, 2},    // exactly
           Case{3, 500, 400, 1},     // a screen smaller than the frame: still 1
           Case{8, 20000, 20000, 8}  // at most 8
       }) {
    SCOPED_TRACE(std::to_string(c.asked) + " on " + std::to_string(c.w) + "x" +
                 std::to_string(c.h));
    EXPECT_EQ(ScaleThatFits(c.asked, c.w, c.h), c.scale);
  }
}

TEST(ScreenView, AWindowThatChangesSizeIsMovedBackOnTheScreenWithItsTitleBar) {
  // Borders as a window manager draws them: a 23-pixel title bar, 1-pixel edges.
  const WindowBorders frame{23, 1, 1, 1};
  const ViewRect screen{0, 0, 1920, 1080};
  struct Case {
    const char* what;
    ViewRect inside;
    WindowBorders borders;
    ViewRect usable;
    int x, y;
  };
  for (const Case& c : std::vector<Case>{
           {"inside already", {100, 50, 1280, 960}, frame, screen, 100, 50},
           {"grown past the bottom right", {1000, 600, 1280, 960}, frame, screen, 639, 119},
           {"exactly at the edges", {1, 23, 1280, 960}, frame, {0, 0, 1282, 984}, 1, 23},
           {"above the top: the title bar comes down",
            {200, -160, 1280, 960},
            frame,
            screen,
            200,
            23},
           {"left of the screen", {-50, 40, 640, 480}, frame, screen, 1, 40},
           {"larger than the screen: top left kept in",
            {300, 100, 1920, 1440},
            frame,
            screen,
            1,
            23},
           {"no borders known", {1500, 900, 640, 480}, {}, screen, 1280, 600},
           {"a work area below a top panel", {10, 0, 640, 480}, frame, {0, 30, 1920, 1050}, 10, 53},
           {"a second screen to the right",
            {1900, 100, 640, 480},
            frame,
            {1920, 0, 1280, 1024},
            1921,
            100},
       }) {
    SCOPED_TRACE(c.what);
    const ViewRect to = KeepOnScreen(c.inside, c.borders, c.usable);
    EXPECT_EQ(to.x, c.x);
    EXPECT_EQ(to.y, c.y);
    EXPECT_EQ(to.w, c.inside.w);
    EXPECT_EQ(to.h, c.inside.h);
  }
}

TEST(ScreenView, TheFrameIsCentredAtTheLargestWholeScaleOrFillsTheHeightWhenFitted) {
  struct Case {
    int w, h, scale;
    bool fit;
    ViewRect at;
  };
  for (const Case c : {
           Case{640, 480, 1, false, {0, 0, 640, 480}},          // a 1x window
           Case{1280, 960, 2, false, {0, 0, 1280, 960}},        // a 2x window
           Case{1280, 960, 3, false, {0, 0, 1280, 960}},        // a window the desktop shrank
           Case{1920, 1080, 0, false, {320, 60, 1280, 960}},    // fullscreen 1080p: 2x, bars
           Case{1920, 1080, 0, true, {240, 0, 1440, 1080}},     // fitted: the whole height
           Case{2560, 1440, 0, false, {320, 0, 1920, 1440}},    // 1440p: exactly 3x high
           Case{3840, 2160, 0, false, {640, 120, 2560, 1920}},  // 4K: 4x
           Case{1280, 1024, 0, false, {0, 32, 1280, 960}},      // 5:4: bars above and below
           Case{1280, 1024, 0, true, {0, 32, 1280, 960}},       // narrower than 4:3: the width
           Case{1366, 768, 0, true, {171, 0, 1024, 768}},       // a 1.6 scale
           Case{600, 400, 0, false, {33, 0, 533, 400}},         // smaller than the frame
       }) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " scale " +
                 std::to_string(c.scale) + (c.fit ? " fit" : ""));
    const ViewRect at = PlaceFrame(c.w, c.h, c.scale, c.fit);
    EXPECT_EQ(at, c.at) << at.x << "," << at.y << " " << at.w << "x" << at.h;
  }
}

// A frame of random colours, so that any pixel taken from the wrong place shows.
std::vector<Pixel> RandomFrame(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Pixel> frame(static_cast<std::size_t>(kWindowWidth) * kWindowHeight);
  for (Pixel& p : frame) p = random() & 0xFFFFFF;
  return frame;
}

struct Target {
  int w, h;
  std::vector<Pixel> pixels;
  Target(int width, int height, Pixel fill)
      : w(width), h(height), pixels(static_cast<std::size_t>(width) * height, fill) {}
  Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
};

constexpr Pixel kUntouched = 0xFF000000;  // no colour the frame has

TEST(ScreenView, AWholeScaleRepeatsEachFramePixelAsABlockAndTouchesNothingAround) {
  const std::vector<Pixel> frame = RandomFrame(1);
  for (const int n : {1, 2, 3}) {
    SCOPED_TRACE(n);
    // A surface larger than the frame, so the bars around it can be seen untouched.
    Target target(kWindowWidth * n + 10, kWindowHeight * n + 6, kUntouched);
    FrameScaler scaler;
    scaler.Place(PlaceFrame(target.w, target.h, n, false));
    ASSERT_EQ(scaler.whole_scale(), n);
    const ViewRect all = scaler.Draw(frame.data(), {0, 0, kWindowWidth, kWindowHeight},
                                     target.pixels.data(), target.w);
    EXPECT_EQ(all, (ViewRect{5, 3, kWindowWidth * n, kWindowHeight * n}));
    int wrong = 0;
    for (int y = 0; y < target.h; ++y) {
      for (int x = 0; x < target.w; ++x) {
        const int fx = (x - 5) / n, fy = (y - 3) / n;
        const bool inside = x >= 5 && y >= 3 && fx < kWindowWidth && fy < kWindowHeight;
        const Pixel want =
            inside ? frame[static_cast<std::size_t>(fy) * kWindowWidth + fx] : kUntouched;
        wrong += target.at(x, y) != want;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// What a partial redraw leaves must be what drawing the whole new frame gives, and nothing
// outside the rectangle it names may change: the window is sent only that rectangle.
TEST(ScreenView, EachBandOfSixteenRowsSendsTheOneRectangleSpanningItsChangedPixels) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changed;
    std::vector<ViewRect> rects;
  };
  for (const Case& c : {
           Case{"nothing", {}, {}},
           Case{"the first pixel", {{0, 0}}, {{0, 0, 1, 16}}},
           Case{"the last pixel", {{639, 479}}, {{639, 464, 1, 16}}},
           Case{"two in one band", {{300, 31}, {10, 16}}, {{10, 16, 291, 16}}},
           Case{"two bands", {{5, 15}, {5, 16}}, {{5, 0, 1, 16}, {5, 16, 1, 16}}},
           Case{"a whole row", {{0, 200}, {639, 200}}, {{0, 192, 640, 16}}},
       }) {
    SCOPED_TRACE(c.what);
    const std::vector<Pixel> shown = RandomFrame(4);
    std::vector<Pixel> frame = shown;
    for (const auto& [x, y] : c.changed) frame[static_cast<std::size_t>(y) * kWindowWidth + x] ^= 1;
    std::vector<ViewRect> rects = {{1, 2, 3, 4}};  // whatever a previous frame left there
    ChangedRects(frame, shown, rects);
    EXPECT_EQ(rects, c.rects);
  }
}

TEST(ScreenView, RedrawingAChangedRectangleGivesWhatAWholeRedrawWould) {
  struct Case {
    const char* what;
    int w, h, scale;
    bool fit;
  };
  const std::vector<ViewRect> changes = {
      {0, 0, 1, 1}, {639, 479, 1, 1}, {100, 37, 41, 16}, {311, 208, 29, 64}, {0, 464, 640, 16}};
  for (const Case c :
       {Case{"1x window", 700, 500, 1, false}, Case{"3x window", 1920, 1440, 3, false},
        Case{"fitted 1080p", 1920, 1080, 0, true}, Case{"fitted 1366 x 768", 1366, 768, 0, true}}) {
    SCOPED_TRACE(c.what);
    std::vector<Pixel> frame = RandomFrame(2);
    FrameScaler scaler;
    scaler.Place(PlaceFrame(c.w, c.h, c.scale, c.fit));
    Target partial(c.w, c.h, kUntouched);
    scaler.Draw(frame.data(), {0, 0, kWindowWidth, kWindowHeight}, partial.pixels.data(), c.w);
    std::mt19937 random(3);
    for (const ViewRect& r : changes) {
      SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
      const Target before = partial;
      for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
          frame[static_cast<std::size_t>(y) * kWindowWidth + x] = random() & 0xFFFFFF;
        }
      }
      const ViewRect cover = scaler.Draw(frame.data(), r, partial.pixels.data(), c.w);
      Target whole(c.w, c.h, kUntouched);
      scaler.Draw(frame.data(), {0, 0, kWindowWidth, kWindowHeight}, whole.pixels.data(), c.w);
      int differ = 0, outside_changed = 0;
      for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
          differ += partial.at(x, y) != whole.at(x, y);
          const bool in =
              x >= cover.x && x < cover.x + cover.w && y >= cover.y && y < cover.y + cover.h;
          outside_changed += !in && partial.at(x, y) != before.at(x, y);
        }
      }
      EXPECT_EQ(differ, 0);
      EXPECT_EQ(outside_changed, 0);
    }
  }
}

TEST(ScreenView, AFittedFrameGivesEveryFramePixelTheSameShareAndKeepsFlatColoursExact) {
  // 1440 x 1080 is 2.25 times the frame. Nearest neighbour would draw each frame column as
  // 2 or 3 screen columns, unevenly; here each one gets 2.25 columns' worth of its colour,
  // the fractions blended at its edges, and a pixel wholly inside one frame pixel keeps it.
  FrameScaler scaler;
  scaler.Place(PlaceFrame(1920, 1080, 0, true));
  ASSERT_EQ(scaler.whole_scale(), 0);
  const ViewRect at = scaler.placement();
  const double share = 255.0 * at.w / kWindowWidth;
  std::vector<Pixel> frame(static_cast<std::size_t>(kWindowWidth) * kWindowHeight, 0);
  Target target(1920, 1080, 0);
  for (const bool columns : {true, false}) {
    const int count = columns ? kWindowWidth : kWindowHeight;
    for (int i = 0; i < count; ++i) {
      // One white column (or row), all else black; the red light it gives along the first
      // row (or column) of the screen.
      const ViewRect one = columns ? ViewRect{i, 0, 1, 1} : ViewRect{0, i, 1, 1};
      frame[columns ? i : static_cast<std::size_t>(i) * kWindowWidth] = 0xFFFFFF;
      const ViewRect cover = scaler.Draw(frame.data(), one, target.pixels.data(), target.w);
      frame[columns ? i : static_cast<std::size_t>(i) * kWindowWidth] = 0;
      int light = 0;
      for (int k = 0; k < (columns ? cover.w : cover.h); ++k) {
        const Pixel p = columns ? target.at(cover.x + k, cover.y) : target.at(cover.x, cover.y + k);
        light += static_cast<int>(p >> 16);
      }
      ASSERT_NEAR(light, share, 2.0) << (columns ? "column " : "row ") << i;
    }
  }
  // A flat colour stays exactly that colour, edges included.
  std::fill(frame.begin(), frame.end(), Pixel{0x3A7FC1});
  scaler.Draw(frame.data(), {0, 0, kWindowWidth, kWindowHeight}, target.pixels.data(), target.w);
  int off = 0;
  for (int y = at.y; y < at.y + at.h; ++y) {
    for (int x = at.x; x < at.x + at.w; ++x) off += target.at(x, y) != 0x3A7FC1;
  }
  EXPECT_EQ(off, 0);
}

TEST(ScreenOptions, TheCommandLineTakesScaleFullscreenWindowAndFit) {
  struct Case {
    std::vector<const char*> args;
    int used;
    std::optional<int> scale;
    std::optional<bool> fullscreen, fit;
    const char* error;
  };
  for (const Case& c : std::vector<Case>{
           {{"--scale", "3"}, 2, 3, {}, {}, ""},
           {{"--scale=02"}, 1, 2, {}, {}, ""},
           {{"--scale", "8"}, 2, 8, {}, {}, ""},
           {{"--scale", "auto"}, 2, 0, {}, {}, ""},  // the game's own choice, over the file's
           {{"--scale=auto"}, 1, 0, {}, {}, ""},     // the largest that fits, over the file's
           {{"--fullscreen"}, 1, {}, true, {}, ""},
           {{"--window"}, 1, {}, false, {}, ""},
           {{"--fit"}, 1, {}, {}, true, ""},
           {{"--scale", "9"}, -1, {}, {}, {}, "--scale: '9' is not a whole number from 1 to 8"},
           {{"--scale", "0"}, -1, {}, {}, {}, "--scale: '0' is not a whole number from 1 to 8"},
           {{"--scale=x"}, -1, {}, {}, {}, "--scale: 'x' is not a whole number from 1 to 8"},
           {{"--scale"}, -1, {}, {}, {}, "--scale needs a number from 1 to 8"},
           {{"--scales", "2"}, 0, {}, {}, {}, ""},
           {{"--Fullscreen"}, 0, {}, {}, {}, ""},
       }) {
    SCOPED_TRACE(c.args[0]);
    ScreenOptions options;
    std::string error;
    EXPECT_EQ(TakeScreenOption(c.args[0], c.args.size() > 1 ? c.args[1] : nullptr, options, error),
              c.used);
    EXPECT_EQ(options.scale, c.scale);
    EXPECT_EQ(options.fullscreen, c.fullscreen);
    EXPECT_EQ(options.fit, c.fit);
    EXPECT_EQ(error, c.error);
  }
}

TEST(ScreenOptions, AnOptionWinsForTheRunAndOnlyWhatThePlayerChangedIsRecorded) {
  const auto read = [](const char* text) {
    return Settings::Parse(text, "settings.ini", [](const std::string& w) { FAIL() << w; });
  };
  ScreenOptions none;
  ScreenOptions scale3;
  scale3.scale = 3;
  ScreenOptions window;
  window.fullscreen = false;

  EXPECT_EQ(ViewFor(none, read("")), (WindowView{0, false, false}));
  EXPECT_EQ(ViewFor(none, read("scale = 2\nfullscreen = yes\nfit = yes\n")),
            (WindowView{2, true, true}));
  EXPECT_EQ(ViewFor(scale3, read("scale = 2\nfullscreen = yes\n")), (WindowView{3, true, false}));
  EXPECT_EQ(ViewFor(window, read("fullscreen = yes\n")), (WindowView{0, false, false}));
  EXPECT_EQ(ViewFor(none, read("scale = Auto\n")), (WindowView{0, false, false}));

  // Started with --scale 3 over a file that says 2; the player goes fullscreen. The file
  // gets the fullscreen and keeps its own scale.
  Settings settings = read("scale = 2\n");
  WindowView now = ViewFor(scale3, settings);
  EXPECT_FALSE(settings.Changed());
  now.fullscreen = true;
  RecordViewChange(settings, ViewChange::kFullscreen, now);
  EXPECT_TRUE(settings.Changed());
  EXPECT_EQ(settings.Get("fullscreen"), "yes");
  EXPECT_EQ(settings.Get("scale"), "2");
  // Alt+Plus then Alt+Minus, back where the file was: nothing to write for the scale.
  Settings scaled = read("scale = 2\n");
  RecordViewChange(scaled, ViewChange::kScale, WindowView{3, false, false});
  EXPECT_EQ(scaled.Get("scale"), "3");
  RecordViewChange(scaled, ViewChange::kScale, WindowView{2, false, false});
  EXPECT_FALSE(scaled.Changed());

  // Alt+0 records the automatic scale by name, whatever number it came to on this screen, and
  // the next start reads it as the game's own choice; an option still wins over it.
  RecordViewChange(scaled, ViewChange::kAutoScale, WindowView{2, false, false});
  EXPECT_EQ(scaled.Get("scale"), "auto");
  EXPECT_TRUE(scaled.Changed());
  EXPECT_EQ(ViewFor(none, scaled), (WindowView{0, false, false}));
  EXPECT_EQ(ViewFor(none, read("scale = Auto\n")), (WindowView{0, false, false}));
  EXPECT_EQ(ViewFor(scale3, read("scale = auto\n")), (WindowView{3, false, false}));
  EXPECT_NE(scaled.Format().find("scale = auto\n"), std::string::npos);
}

TEST(ScreenOptions, ThePlayersHelpListsThemAndABadOneIsOneLineExitTwo) {
  const testing::TempTree tmp("screen-options");
  const std::string game = std::string("timeout 60 '") + PLONTRIK_GAME + "'";
  const testing::ProgramRun help = testing::RunCommand(game + " --help", tmp.root() / "err");
  EXPECT_EQ(help.code, 0);
  for (const char* word : {"--scale N", "--fullscreen", "--window", "--fit", "Alt+Enter", "F11",
                           "Alt+Plus", "settings.ini"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << "help lacks " << word;
  }
  // Each refused before a window opens, and before the settings file is looked at.
  for (const char* args :
       {"--scale 9", "--scale", "--scale=", "--scale 0 --help", "--fit x", "--window --bogus"}) {
    SCOPED_TRACE(args);
    const testing::ProgramRun bad = testing::RunCommand(
        "env -u DISPLAY XDG_CONFIG_HOME='" + tmp.root().string() + "' " + game + " " + args,
        tmp.root() / "err");
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.out.empty());
    ASSERT_FALSE(bad.err.empty());
    EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1) << bad.err;
    EXPECT_EQ(bad.err.rfind("plontrik: ", 0), 0u) << bad.err;
  }
  EXPECT_FALSE(std::filesystem::exists(tmp.root() / "plontrik"));
}

// ---- The program's own keys, in a real host on SDL's dummy drivers -------------------------

class KeyLog : public WindowClient {
 public:
  void KeyDown(std::int16_t code) override { log.push_back("down " + std::to_string(code)); }
  void KeyUp(std::int16_t code) override { log.push_back("up " + std::to_string(code)); }
  void KeyRelease(std::int16_t code) override { log.push_back("release " + std::to_string(code)); }
  void Layers(WindowLayers& into) const override { into = WindowLayers{}; }
  std::vector<std::string> log;
};

void PushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode place, Uint16 mod, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = place;
  e.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(ProgramKeys, AltEnterF11AltPlusMinusAndAltZeroChangeTheViewAndNeverReachTheGame) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlHost host(PLONTRIK_BUILD_DIR);
  // The dummy display is 1024 x 768: a 3x window would not fit, nor would 2x.
  host.SetView({3, false, false});
  std::vector<std::string> changes;
  host.OnViewChange([&](ViewChange change, const WindowView& now) {
    changes.push_back(change == ViewChange::kFullscreen
                          ? std::string("fullscreen ") + (now.fullscreen ? "on" : "off")
                      : change == ViewChange::kAutoScale ? "auto " + std::to_string(now.scale)
                                                         : "scale " + std::to_string(now.scale));
    // Alt+0 comes last: the run ends with it, however long the machine took to get there.
    if (change == ViewChange::kAutoScale) host.End();
  });
  ASSERT_TRUE(host.Open("keys", nullptr));
  EXPECT_EQ(host.View().scale, 1);
  // As a window made larger elsewhere: the keys go down from here.
  host.SetWindowScale(2);
  // Alt+Enter, Alt let go before Enter: Enter's release is the program's all the same.
  PushKey(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE);
  PushKey(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  PushKey(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, true);
  PushKey(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE);
  PushKey(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE);
  // F11 alone, back to the window.
  PushKey(SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE);
  PushKey(SDL_KEYUP, SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE);
  // Alt+Plus (keypad) and Alt+Minus in the window.
  PushKey(SDL_KEYDOWN, SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_RALT);
  PushKey(SDL_KEYUP, SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_RALT);
  PushKey(SDL_KEYDOWN, SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LALT);
  PushKey(SDL_KEYUP, SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LALT);
  PushKey(SDL_KEYDOWN, SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LALT);
  PushKey(SDL_KEYUP, SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LALT);
  PushKey(SDL_KEYDOWN, SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LALT);  // already 1
  PushKey(SDL_KEYUP, SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LALT);
  // Enter, minus and 0 without Alt are the game's.
  PushKey(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE);
  PushKey(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE);
  PushKey(SDL_KEYDOWN, SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE);
  PushKey(SDL_KEYUP, SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE);
  PushKey(SDL_KEYDOWN, SDLK_0, SDL_SCANCODE_0, KMOD_NONE);
  PushKey(SDL_KEYUP, SDLK_0, SDL_SCANCODE_0, KMOD_NONE);
  // Later, larger again by other means, then Alt+0: the automatic size.
  Timer later(20, true);
  bool grown = false;
  host.scheduler().Attach(later, [&] {
    if (std::exchange(grown, true)) return;
    host.SetWindowScale(3);
    PushKey(SDL_KEYDOWN, SDLK_0, SDL_SCANCODE_0, KMOD_LALT);
    PushKey(SDL_KEYUP, SDLK_0, SDL_SCANCODE_0, KMOD_LALT);
  });
  Timer stop(5000, true);
  host.scheduler().Attach(stop, [&] { host.End(); });
  KeyLog game;
  host.Run(game);

  // Alt+Plus stays at 2: the screen holds no more. Alt+0 goes to what 1024 x 768 gets.
  EXPECT_EQ(changes,
            (std::vector<std::string>{"fullscreen on", "fullscreen off", "scale 1", "auto 1"}));
  // Alt itself is a key the game has always seen (and ignores).
  EXPECT_EQ(game.log, (std::vector<std::string>{"down 18", "up 18", "down 13", "up 13", "down 189",
                                                "up 189", "down 48", "up 48"}));
  EXPECT_EQ(host.View(), (WindowView{1, false, false}));
  ::unsetenv("SDL_VIDEODRIVER");
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace plontrik
