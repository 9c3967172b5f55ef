// The panels in English beside the Danish: the option and the setting that choose them, the
// pictures the host hands the game, and Y as the closing panel's yes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/png.h"
#include "scenario.h"
#include "session/input_router.h"
#include "session/language_option.h"
#include "temp_tree.h"

namespace plontrik {
namespace {

using testing::Scenario;

TEST(LanguageOption, TheCommandLineTakesDaOrEnOnceAndTheSettingsFileElseDanish) {
  struct Case {
    std::vector<const char*> args;
    int used;
    std::optional<Language> chosen;
    const char* error;
  };
  // Each row's used value is what TakeLanguageOption returns. It is 2 when the value comes as the
  // next argument, 1 for the "=" form, -1 for a refusal, and 0 for an argument that is not this
  // option, like "--languages", which only shares a prefix. The value is case-sensitive, so "En"
  // is refused.
  for (const Case& c : std::vector<Case>{
           {{"--language", "en"}, 2, Language::kEnglish, ""},
           {{"--language=da"}, 1, Language::kDanish, ""},
           {{"--language", "fr"},
            -1,
            {},
            "--language: 'fr' is neither da (Danish) nor en (English)"},
           {{"--language=En"}, -1, {}, "--language: 'En' is neither da (Danish) nor en (English)"},
           {{"--language"}, -1, {}, "--language needs da or en"},
           {{"--languages", "en"}, 0, {}, ""},
       }) {
    SCOPED_TRACE(c.args[0]);
    std::optional<Language> chosen;
    std::string error;
    // A second argument is passed only when the row has one, so "--language" alone sees nullptr
    // and gets the needs-a-value error.
    EXPECT_EQ(TakeLanguageOption(c.args[0], c.args.size() > 1 ? c.args[1] : nullptr, chosen, error),
              c.used);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(error, c.error);
  }
  // A choice already made stays; a second "--language" returns -1 with its own error instead of
  // replacing the earlier choice.
  std::optional<Language> twice = Language::kDanish;
  std::string error;
  EXPECT_EQ(TakeLanguageOption("--language", "en", twice, error), -1);
  EXPECT_EQ(error, "--language given twice");
  EXPECT_EQ(twice, Language::kDanish);

  // Reads the text as if from settings.ini; any warning fails the test, so every text here must
  // parse without one.
  const auto read = [](const char* text) {
    return Settings::Parse(text, "settings.ini", [](const std::string& w) { FAIL() << w; });
  };
  // A language from the command line wins over the settings file, and with neither the result is
  // Danish; for example, Danish given against "language = en" stays Danish.
  EXPECT_EQ(LanguageFor({}, read("")), Language::kDanish);
  EXPECT_EQ(LanguageFor({}, read("language = en\n")), Language::kEnglish);
  EXPECT_EQ(LanguageFor(Language::kDanish, read("language = en\n")), Language::kDanish);
  EXPECT_EQ(LanguageFor(Language::kEnglish, read("")), Language::kEnglish);
}

// An input host that ignores pause changes and program actions, so a router can run with no window
// behind it.
class NoHost : public InputHost {
  void PauseChanged(bool) override {}
  void Program(ProgramAction) override {}
};

// A window client that keeps each key-down code it receives, in order; it ignores the other key
// calls and maps no pad buttons.
class Keys : public WindowClient {
 public:
  void KeyDown(std::int16_t code) override { down.push_back(code); }
  void KeyUp(std::int16_t) override {}
  void KeyRelease(std::int16_t) override {}
  void Layers(WindowLayers& into) const override { into = WindowLayers{}; }
  bool PausesOnFocusLoss() const override { return true; }
  std::optional<std::int16_t> ButtonKey(PadButton) const override { return std::nullopt; }
  std::vector<std::int16_t> down;
};

TEST(LanguageKeys, YIsTheGamesJOnlyInEnglishAndThePlayersOwnKeyWinsOverIt) {
  struct Case {
    Language language;
    bool own_y_is_left;
    std::vector<std::int16_t> reached;  // what Y, J and N give, in turn
  };
  // The reached codes are listed in pressing order: Y, J, N. In Danish Y arrives unchanged as 'Y'.
  // In English it arrives as J, and once the player binds Y to Left it arrives as Left instead. J
  // and N pass unchanged in each row.
  for (const Case& c : std::vector<Case>{
           {Language::kDanish, false, {'Y', vk::J, vk::N}},
           {Language::kEnglish, false, {vk::J, vk::J, vk::N}},
           {Language::kEnglish, true, {vk::Left, vk::J, vk::N}},
       }) {
    NoHost host;
    Keys keys;
    InputRouter router(host);
    router.SetClient(&keys);
    router.SetLanguage(c.language);
    if (c.own_y_is_left) router.SetOwnKeys(Action::kLeft, {'Y'});
    for (const std::int16_t code : {std::int16_t{'Y'}, vk::J, vk::N}) {
      // Each key goes down and then up, so the client sees one KeyDown per key and keys.down ends
      // with three entries.
      router.Key(static_cast<std::uint32_t>(code), code, KeyChange::kDown);
      router.Key(static_cast<std::uint32_t>(code), code, KeyChange::kUp);
    }
    EXPECT_EQ(keys.down, c.reached) << LanguageCode(c.language) << " " << c.own_y_is_left;
  }
}

// A game on its closing panel, in `language`.
std::unique_ptr<Scenario> Closing(const char* language) {
  // The clock is zeroed, so the waits below let the shift run out with no play. The checks make
  // any caller fail early if the game no longer reaches stShiftOver with the closing panel shown.
  auto sc = std::make_unique<Scenario>();
  sc->Run(std::string("language ") + language);
  sc->StartShift(1, testing::kRam, testing::kSpeed100);
  sc->game().clockMinutes = 0;
  sc->game().clockSeconds = 0;
  sc->Run("wait 1000\nwait 10");
  EXPECT_EQ(sc->game().gameState, stShiftOver);
  EXPECT_TRUE(sc->game().imgAfslutbox.Visible);
  return sc;
}

TEST(LanguageKeys, YOnTheEnglishClosingPanelPlaysAgainAsJDoesAndOnTheDanishDoesNothing) {
  struct Case {
    const char* language;
    std::int16_t key;
    bool plays_again;
  };
  for (const Case& c : std::vector<Case>{
           {"en", 'Y', true}, {"en", vk::J, true}, {"da", vk::J, true}, {"da", 'Y', false}}) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.key));
    auto sc = Closing(c.language);
    // The script set the game's language; the router's own language, which decides what Y becomes,
    // is set through the host here.
    sc->host().UseLanguage(*ParseLanguage(c.language));
    InputRouter& router = sc->host().router();
    router.Key(1, c.key, KeyChange::kDown);
    router.Key(1, c.key, KeyChange::kUp);
    // The wait gives the closing panel ticks to act on the latch. Playing again lands in stIntro,
    // while Danish Y leaves the game in stShiftOver. In no row may the key end the host.
    sc->Run("wait 1000");
    EXPECT_EQ(sc->game().gameState, c.plays_again ? stIntro : stShiftOver);
    EXPECT_FALSE(sc->host().Ended());
  }
}

// The window as `shot` writes it, read back.
PictureRef Shot(Scenario& sc, const std::filesystem::path& file) {
  // The script's shot command writes a PNG of the window, and the file's bytes are then decoded
  // back into a picture.
  sc.Run("shot " + file.string());
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  return DecodePng(bytes, file.filename().string());
}

TEST(LanguagePanels, AnEnglishShotDiffersFromTheDanishOnlyInsideThePanel) {
  struct Case {
    const char* name;
    std::string script;
    bool paused;
    int x, y, w, h;  // the panel's rectangle in the window
  };
  // Each row holds the script that reaches a panel from the start and the rectangle that panel
  // covers. An empty script means the closing panel, reached through Closing(), and the pause row
  // toggles pause after its script so the pause panel is drawn.
  for (const Case& c : std::vector<Case>{
           {"title", "wait 10", false, 96, 104, 470, 270},
           {"length", "tap Space\nwait 10", false, 96, 104, 470, 270},
           {"controls", "tap Space\nwait 10\ntap Enter\nwait 10", false, 96, 104, 470, 270},
           {"closing", "", false, 96, 104, 470, 270},
           {"pause", "wait 10", true, 130, 160, 380, 160},
       }) {
    SCOPED_TRACE(c.name);
    // A fresh temporary tree per case holds that case's da.png and en.png.
    const plontrik::testing::TempTree tmp("language-panels");
    PictureRef shots[2];
    for (const int i : {0, 1}) {
      const char* language = i == 0 ? "da" : "en";
      // The closing panel is reached by setting the clock, the others by the keys.
      std::unique_ptr<Scenario> sc;
      if (c.script.empty()) {
        sc = Closing(language);
      } else {
        sc = std::make_unique<Scenario>();
        sc->Run(std::string("language ") + language + "\n" + c.script);
      }
      if (c.paused) sc->host().TogglePause();
      shots[i] = Shot(*sc, tmp.root() / (std::string(language) + ".png"));
    }
    const PictureRef& da = shots[0];
    const PictureRef& en = shots[1];
    ASSERT_TRUE(da && en);
    ASSERT_EQ(da->width, en->width);
    ASSERT_EQ(da->height, en->height);
    int inside = 0, outside = 0;
    // Pixels are counted only where the two shots differ. Each is sorted by the half-open
    // rectangle, for example x in 96..565 and y in 104..373 for the title.
    for (int y = 0; y < da->height; ++y) {
      for (int x = 0; x < da->width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * da->width + x;
        if (da->pixels[i] == en->pixels[i]) continue;
        const bool in_panel = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        ++(in_panel ? inside : outside);
      }
    }
    // A single differing pixel outside the rectangle fails the case.
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 200);  // the words did change
  }
}

// The web page's switch: the game made in one language takes the other's panels while it runs.
TEST(LanguagePanels, ASwitchWhileTheGameRunsGivesThePanelsOfAGameMadeInThatLanguage) {
  // For each direction, a game made in one language is switched to the other. It is compared with
  // a game made in that language, both on the shift-length panel.
  for (const Language to : {Language::kEnglish, Language::kDanish}) {
    const std::string from = to == Language::kEnglish ? "da" : "en";
    SCOPED_TRACE(LanguageCode(to));
    Scenario switched;
    switched.Run("language " + from + "\ntap Space\nwait 10");
    // The van picture is kept before the switch, to show later that taking panel pictures leaves
    // the other pictures alone.
    const PictureRef van = switched.game().imgVan.Picture;
    const PictureRef before = switched.game().imgStartbox2.Picture;
    // The host's language changes first, so TakePanelPictures takes what the host now hands out
    // for that language.
    switched.host().UseLanguage(to);
    switched.game().TakePanelPictures();
    Scenario made;
    made.Run("language " + std::string(LanguageCode(to)) + "\ntap Space\nwait 10");
    const frmGame& s = switched.game();
    const frmGame& m = made.game();
    // The picture must differ from before, so the equalities below cannot pass just because
    // nothing changed.
    EXPECT_NE(s.imgStartbox2.Picture, before);
    EXPECT_EQ(s.imgStartbox.Picture, m.imgStartbox.Picture);
    EXPECT_EQ(s.imgStartbox2.Picture, m.imgStartbox2.Picture);
    EXPECT_EQ(s.imgStartbox3.Picture, m.imgStartbox3.Picture);
    EXPECT_EQ(s.imgAfslutbox.Picture, m.imgAfslutbox.Picture);
    EXPECT_EQ(s.imgVan.Picture, van);
    // The window shows what the other game shows (each draws on its own surface).
    EXPECT_TRUE(s.Layers().images == m.Layers().images);
  }
}

}  // namespace
}  // namespace plontrik
