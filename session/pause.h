#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/language.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "platform/window_client.h"

namespace plontrik {

// P and the Pause key pause and resume the game on every screen. The hosts take them: they
// never reach a key slot, and the rules know nothing of a pause.
constexpr std::int16_t kVkPause = 19;
constexpr std::int16_t kVkP = 80;
inline bool IsPauseKey(std::int16_t code) { return code == kVkP || code == kVkPause; }

// What paused the game: the pause panel names the way back in the same terms.
// The menu is a pause of its own: it shows in the pause panel's place.
enum class PauseCause : std::uint8_t { kNone, kKeyboard, kController, kFocusLoss, kTouch, kMenu };

// What the pause shows: its cause, and the menu's picture as it stands. A host draws again when
// it changes.
struct PauseLook {
  PauseCause cause = PauseCause::kNone;
  std::uint32_t menu = 0;
  friend bool operator==(PauseLook, PauseLook) = default;
};

// What the bar over a recording being watched shows; hosts draw again when it changes.
struct ViewerBar {
  bool shown = false;
  std::int64_t at_ms = 0;
  std::int64_t length_ms = 0;
  // The speed as a power of two: -2 is 1/4x, 3 is 8x.
  int speed = 0;
  bool paused = false;
  bool operator==(const ViewerBar&) const = default;
};

class InputRouter;

// Which of the player's keys reach the game around a pause; the window and the page route
// their keys through it, as every host that takes a player's keys will, so a test on virtual
// time sees what the window does.
//
// Pausing lets go of every key the game holds, as losing the focus does: released for the
// player, so no latch is set. Those keys, and every key pressed while paused, then belong to
// the pause until they come up: their repeats and their release reach no slot, even after
// the resume. So nothing is held across a pause, and no release after it counts as a press the
// game never saw (J pressed while paused on the closing panel and let go after the resume does
// not start a new shift); a key still down at the resume is pressed again to count.
class PauseKeys {
 public:
  // A key from the player, not a pause key (the host handles those first); true when it goes
  // to the game as it came.
  bool Passes(std::int16_t code, bool down, bool paused);
  // The pause begins: every key in `held` has just been let go for the player.
  void Began(const std::set<std::int16_t>& held) { owned_.insert(held.begin(), held.end()); }
  // The window lost the focus: the keys come up unseen, so none is the pause's any more.
  void Forget() { owned_.clear(); }
  bool Owns(std::int16_t code) const { return owned_.count(code) > 0; }
  // The key came up without the player (its device went away): the pause has it no more.
  void Drop(std::int16_t code) { owned_.erase(code); }

 private:
  std::set<std::int16_t> owned_;
};

// Draws the paused look over a composed 640 x 480 window image: the yard dimmed, and "PAUSE"
// with the way back below it ("Tryk P for at fortsætte", Back for a controller's pause, a tap
// on the picture for a touch screen's; in English "Press P to continue"), centred, in the
// labels' font.
void DrawPauseOverlay(std::vector<Pixel>& frame, TextRasterizer& text,
                      PauseCause by = PauseCause::kKeyboard, Language language = Language::kDanish);
// What the router's pause shows, if anything, over a composed window image: the menu when it is
// open, otherwise the pause panel for its cause; nothing while the game runs. Every host draws
// the pause with this.
void DrawPaused(std::vector<Pixel>& frame, TextRasterizer& text, const InputRouter& router,
                Language language);
// The menu's panel: its title, its rows with the chosen one marked, and its note below. Every
// row's text must fit kMenuTextWidth at kMenuRowSize, every note's at kMenuNoteSize.
constexpr int kMenuTextWidth = 500;
constexpr float kMenuRowSize = 18;
constexpr float kMenuNoteSize = 15;
struct MenuPicture;
void DrawMenuOverlay(std::vector<Pixel>& frame, TextRasterizer& text, const MenuPicture& menu);
// The viewer's bar along the top of the yard: play or pause, where it stands and the length
// ("1:05 / 5:00"), a track with the place marked, and the speed ("Fart 2x", "Speed 1/4x").
// Nothing when it is hidden. The times must fit kBarTimeWidth and the speeds kBarSpeedWidth at
// kBarTextSize.
constexpr int kBarHeight = 30;
constexpr int kBarTimeWidth = 128;
constexpr int kBarSpeedWidth = 104;
constexpr float kBarTextSize = 15;
void DrawViewerBar(std::vector<Pixel>& frame, TextRasterizer& text, const ViewerBar& bar,
                   Language language);
// The bar's texts: its speed at `speed`, and a time as it shows it.
std::string BarSpeedText(int speed, Language language);
std::string BarTimeText(std::int64_t at_ms, std::int64_t length_ms);
// The same look for a game that has ended where the program goes on (the web page): "SLUT",
// and "Tryk Mellemrum for et nyt spil" below it ("THE END", "Press Space for a new game"), or a
// tap on the picture on a touch screen.
void DrawEndedOverlay(std::vector<Pixel>& frame, TextRasterizer& text,
                      Language language = Language::kDanish, bool touch = false);

}  // namespace plontrik
