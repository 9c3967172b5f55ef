// The menu: over any screen, time stands and no key reaches the rules; its settings are kept a
// line each the moment they change; keys of the player's own are added by pressing them.
#include "session/menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "label_text/ttf_text.h"
#include "platform/key_codes.h"
#include "scenario.h"
#include "sdl_dummy.h"
#include "session/input_router.h"
#include "session/pause.h"
#include "session/settings.h"
#include "temp_tree.h"

namespace plontrik {
namespace {

using testing::Scenario;

std::vector<Pixel> Frame(Scenario& sc, TextRasterizer& text) {
  std::vector<Pixel> frame;
  ComposeWindow(sc.game().Layers(), text, frame);
  DrawPaused(frame, text, sc.host().router(), sc.host().language());
  return frame;
}

// The state without the menu's own entry: what the rules hold.
std::string Rules(const Scenario& sc) {
  Json state = sc.State();
  std::erase_if(state.object, [](const auto& member) { return member.first == "menu"; });
  return state.Dump();
}

TEST(Menu, OverEveryScreenTimeStandsNoKeyReachesTheRulesAndThePictureComesBack) {
  const struct {
    const char* screen;
    const char* script;  // from the start to the screen
  } screens[] = {
      {"title", "wait 50"},
      {"shift length", "tap Space\nwait 50"},
      {"controls", "tap Space\nwait 20\ntap Enter\nwait 50"},
      {"a shift", "tap Space\nwait 20\ntap Enter\nwait 20\ntap Space\nwait 3000"},
      {"closing panel",
       "tap Space\nwait 20\ntap Down\nwait 20\ntap Enter\nwait 20\ntap Space\nuntil gameState 5 "
       "200000\nwait 50"},
  };
  TtfText text;
  for (const auto& s : screens) {
    SCOPED_TRACE(s.screen);
    Scenario sc;
    sc.Run(s.script);
    const std::vector<Pixel> before = Frame(sc, text);
    const std::string rules = Rules(sc);
    const std::uint64_t ticks = sc.host().scheduler().TickCount();
    sc.Run("tap Esc");
    EXPECT_EQ(sc.Num("menu"), 1);
    const std::vector<Pixel> open = Frame(sc, text);
    EXPECT_NE(open, before) << "the menu is not drawn";
    // Every key the rules know, pressed in the menu: it chooses and changes nothing of theirs.
    sc.Run("wait 5000\ntap Left\ntap Right\ntap Down\ntap Up\ntap J\ntap N\nwait 60000");
    EXPECT_EQ(sc.host().scheduler().TickCount(), ticks);
    EXPECT_EQ(Rules(sc), rules);
    // Space on "Continue" closes it: the picture is the game's own again.
    sc.Run("tap Space");
    EXPECT_EQ(sc.Num("menu"), 0);
    EXPECT_EQ(Rules(sc), rules);
    EXPECT_EQ(Frame(sc, text), before);
    // And time runs again.
    sc.Run("wait 100");
    EXPECT_GT(sc.host().scheduler().TickCount(), ticks);
  }
}

// A menu over settings kept in a file, as the window keeps them.
struct KeptMenu {
  explicit KeptMenu(const std::filesystem::path& at)
      : file(at), settings(ReadSettingsFile(at, WarnOnStderr)) {
    router.menu().UseSettings(settings, [this] {
      ++saves;
      SaveSettingsFile(settings, file, WarnOnStderr);
    });
    router.menu().ShowWindowRows(true);
  }
  void Press(std::int16_t code) {
    router.Key(static_cast<std::uint32_t>(code), code, KeyChange::kDown);
    router.Key(static_cast<std::uint32_t>(code), code, KeyChange::kUp);
  }
  struct NoHost : InputHost {
    void PauseChanged(bool) override {}
    void Program(ProgramAction action) override { asked.push_back(action); }
    std::vector<ProgramAction> asked;
  };

  std::filesystem::path file;
  Settings settings;
  NoHost host;
  InputRouter router{host};
  int saves = 0;
};

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Menu, EachSettingIsKeptAsItsOneLineAtOnceAndReadBackAtTheNextStart) {
  const testing::TempTree tree("plontrik-menu-settings");
  const auto file = tree.root() / "plontrik" / "settings.ini";
  {
    // Opened, looked through, closed: nothing is written.
    KeptMenu m(file);
    m.Press(kVkEscape);
    for (int i = 0; i < 12; ++i) m.Press(vk::Down);
    m.Press(kVkEscape);
    EXPECT_FALSE(m.router.MenuOpen());
    EXPECT_EQ(m.saves, 0);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  const struct {
    int downs;                       // rows below "Continue"
    std::vector<std::int16_t> keys;  // pressed there
    const char* line;                // the line the file then holds
    const char* row;                 // the row as the next start shows it
  } cases[] = {
      {1, {vk::Right}, "language = en", "Language: English"},
      {2, {vk::Enter}, "sound = no", "Sound: off"},
      {3, {vk::Left, vk::Left}, "volume = 50", "Volume: 50 %"},
      {4, {vk::Space}, "pause_on_focus_loss = no", "Pause when the window loses focus: no"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string before;
    {
      KeptMenu m(file);
      before = ReadAll(file);
      m.Press(kVkEscape);
      for (int i = 0; i < c.downs; ++i) m.Press(vk::Down);
      for (const std::int16_t key : c.keys) m.Press(key);
      EXPECT_EQ(m.saves, static_cast<int>(c.keys.size())) << "kept at each change";
      // Written at once, while the menu is still open.
      EXPECT_TRUE(m.router.MenuOpen());
    }
    const std::string after = ReadAll(file);
    EXPECT_NE(after.find("\n" + std::string(c.line) + "\n"), std::string::npos) << after;
    // The lines there were stay as they were: only the new one and its comment came.
    for (std::size_t at = 0, end; (end = before.find('\n', at)) != std::string::npos;
         at = end + 1) {
      const std::string line = before.substr(at, end - at + 1);
      if (line.starts_with("#")) continue;
      EXPECT_NE(after.find(line), std::string::npos) << "lost: " << line;
    }
    KeptMenu next(file);
    const MenuPicture shown = next.router.menu().Picture();
    EXPECT_EQ(shown.rows[static_cast<std::size_t>(c.downs)], c.row);
  }
}

TEST(Menu, AKeyAddedByPressingActsInTheNextShiftAndARefusedOneSaysWhy) {
  const testing::TempTree tree("plontrik-menu-keys");
  const auto file = tree.root() / "settings.ini";
  Scenario sc;
  Settings settings;
  sc.host().router().menu().UseSettings(settings,
                                        [&] { SaveSettingsFile(settings, file, WarnOnStderr); });
  const Menu& menu = sc.host().router().menu();
  // To the keys page, and to Drop's row.
  sc.Run("tap Esc\ntap Up\ntap Enter");
  ASSERT_EQ(menu.page(), Menu::Page::kKeys);
  sc.Run("tap Down\ntap Down\ntap Enter");
  EXPECT_EQ(menu.Picture().note, "Tryk en ny tast for Slip (Esc: fortryd)");
  sc.Run("tap 65");  // A
  EXPECT_EQ(menu.Picture().note, "A virker nu som Slip");
  EXPECT_EQ(menu.Picture().rows[2], "Slip: Space, A");
  EXPECT_NE(ReadAll(file).find("\ndrop = A\n"), std::string::npos);
  // Refused, each with its reason: A for Left, Space for Drop, Esc stays the menu's.
  const struct {
    int row;
    std::int16_t key;
    const char* why;
  } refused[] = {
      {0, 65, "A er allerede taget af Slip"},
      {2, 65, "A er allerede en tast for Slip"},
      {2, vk::Space, "Space er en af spillets egne taster"},
      {1, 80, "P er en af spillets egne taster"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.why);
    sc.Run("tap Esc\ntap Enter");  // back to the main page's Keys, and in again
    for (int i = 0; i < r.row; ++i) sc.Run("tap Down");
    sc.Run("tap Enter\ntap " + std::to_string(r.key));
    EXPECT_EQ(menu.Picture().note, r.why);
  }
  EXPECT_EQ(settings.Get("drop").value_or(""), "A");
  EXPECT_EQ(settings.Get("left"), std::nullopt);
  // Out of the menu and into a shift: A lets go of the part, through the window's router.
  sc.Run("tap Esc\ntap Esc");
  ASSERT_FALSE(sc.host().router().MenuOpen());
  InputRouter& router = sc.host().router();
  const auto tap = [&](std::int16_t key) {
    router.Key(1, key, KeyChange::kDown);
    sc.Run("wait 30");
    router.Key(1, key, KeyChange::kUp);
    sc.Run("wait 30");
  };
  tap(65);  // the title panel takes A as Space
  EXPECT_EQ(sc.game().gameState, stChooseTime);
  // Back to the game's own: A is a key of nothing again, its line emptied.
  sc.Run("tap Esc\ntap Up\ntap Enter");
  for (int i = 0; i < 7; ++i) sc.Run("tap Down");
  sc.Run("tap Enter");
  EXPECT_EQ(menu.Picture().rows[2], "Slip: Space");
  EXPECT_NE(ReadAll(file).find("\ndrop = \n"), std::string::npos);
  sc.Run("tap Esc\ntap Esc");
  tap(65);
  EXPECT_EQ(sc.game().gameState, stChooseTime);
}

// The window's cues at the menu's volume, as its cue log shows what the mixer then has.
class MenuSound : public testing::SdlDummyDrivers {};

TEST_F(MenuSound, TheVolumeReachesTheMixerAndNoneStartsNoCue) {
  const testing::TempTree tree("plontrik-menu-sound");
  const auto log = tree.root() / "cues.log";
  ::setenv("PLONTRIK_CUE_LOG", log.c_str(), 1);
  SdlHost window(PLONTRIK_BUILD_DIR);
  ::unsetenv("PLONTRIK_CUE_LOG");
  window.OpenAudio();
  Settings settings;
  window.menu().UseSettings(settings, {});
  const struct {
    const char* sound;
    const char* volume;
    const char* logged;  // the line's end, or nothing for no cue started
  } cases[] = {
      {"yes", "100", "kasse.wav"}, {"yes", "50", "volume 64"}, {"yes", "25", "volume 32"},
      {"yes", "0", nullptr},       {"no", "100", nullptr},     {"yes", "75", "volume 96"},
  };
  std::vector<std::string> want;
  for (const auto& c : cases) {
    settings.Set("sound", c.sound);
    settings.Set("volume", c.volume);
    window.PlayCue("\\lyd\\kasse.wav");
    if (c.logged) want.push_back(c.logged);
  }
  std::vector<std::string> got;
  std::istringstream lines(ReadAll(log));
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  ASSERT_EQ(got.size(), want.size()) << ReadAll(log);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(got[i].ends_with(want[i])) << got[i] << " should end in " << want[i];
  }
}

TEST(Menu, EveryTextFitsThePanelAt1xInBothLanguages) {
  TtfText text;
  for (const Language language : {Language::kDanish, Language::kEnglish}) {
    SCOPED_TRACE(LanguageCode(language));
    const Menu::Texts texts = Menu::EveryText(language);
    ASSERT_GT(texts.rows.size(), 10u);
    for (const std::string& row : texts.rows) {
      EXPECT_LE(text.Render(row, kMenuRowSize)->width, kMenuTextWidth) << row;
    }
    for (const std::string& note : texts.notes) {
      EXPECT_LE(text.Render(note, kMenuNoteSize)->width, kMenuTextWidth) << note;
    }
  }
}

}  // namespace
}  // namespace plontrik
