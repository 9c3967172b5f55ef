#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/web/browser_input.h"
#include "hosts/web/canvas_text.h"
#include "platform/host.h"
#include "platform/picture.h"
#include "platform/window_client.h"
#include "platform/window_layers.h"
#include "session/frame_show.h"
#include "session/input_router.h"
#include "session/pause.h"

struct EmscriptenKeyboardEvent;

namespace plontrik {

// The host in a browser tab: the page's <canvas>, performance.now(), the window's keyboard
// events and Web Audio, all through the browser's own APIs. The run-time files lie beside the
// page; its loader has fetched them (and the browser decoded the item pictures) before the game
// starts, so nothing here waits. The page hands on the browser's events as they come; the
// input router keeps what is held, the pause and the program's keys.
class WebHost : public Host, public InputHost {
 public:
  // On virtual time the clock stands until Advance moves it, as in the headless host: the page
  // the tests drive. On real time, animation frames drive the clock.
  WebHost(std::uint64_t seed, bool virtual_time);
  ~WebHost() override;

  void PlayCue(std::string_view game_path) override;
  void Randomize() override;

  // The page has written the sounds where the game reads them: each is named now if it cannot
  // be used, and the cues play from now on. The game starts before they come (no sound plays
  // before the first key), so a cue meanwhile is silence rather than a missing file.
  void SoundsIn();

  // Shows the first frame, names any run-time file that cannot be used, then takes the keys
  // and, on real time, runs the game from the browser's animation frames. Returns at once: the
  // browser's event loop calls back from then on.
  void Start(WindowClient& client);

  // Virtual time: runs every tick due in the next `ms`, then shows the frame.
  void Advance(std::int64_t ms);

  // The router the page's keys go through: the settings give it the player's own keys and
  // whether losing the keyboard pauses a shift (UseInputSettings).
  InputRouter& router() { return router_; }
  bool Paused() const { return router_.Paused(); }

  // The panels' language, for the design pictures, the answer key and the pause panel alike. The
  // page may change it while the game runs; the game then takes its panels again, and Redraw
  // shows them.
  void UseLanguage(Language language);
  void Redraw();

  // Frames that reached the canvas.
  std::uint64_t Presents() const { return presents_; }

  // What the browser's callbacks hand on. A key event: true when the page's default action
  // (scrolling, the browser's own fullscreen) is to be kept from it.
  bool Key(int type, const EmscriptenKeyboardEvent& e);
  // The page lost the keyboard (another window, a hidden tab).
  void FocusLost();
  // One animation frame on real time; false once the game has ended or nothing can change
  // without a key (Sleeps), when the page stops asking for frames until Wake.
  bool AnimationFrame();
  // Something happened that may change the game (a key, the page's focus or size): on real
  // time the animation frames run again, if they had stopped.
  void Wake();
  // A controller came or went.
  void PadsChanged();
  // A finger on one of the page's touch controls, or the page's pause button.
  void Touch(const BrowserTouch& touch);
  void TouchPause();
  // The menu button: the menu opens, or goes back as Esc does.
  void TouchMenu();
  // The page has a touch screen: a pause by losing the focus then tells the player to tap the
  // picture, not to press P, and the panels that name keys are the page's touch drawings of
  // them. Set before the game is made, or the game takes its panel pictures again after it.
  void SetTouchScreen(bool on);
  // The page's touch drawing of a panel ("startbox_touch.png", in the language's drawing) while
  // it shows its touch controls and has one; the game's own otherwise.
  std::string DesignFile(std::string_view file) const override;

 private:
  // Runs the ticks due by `now` (ms on the scheduler's clock) and shows what changed.
  void Step(std::int64_t now);
  // Sends the canvas what changed since the last frame (everything when `whole`).
  void Present(bool whole);
  // Reads the game controllers (the browser's Gamepad API has no events for buttons) and hands
  // the router what changed since the last look.
  void PollPads();
  // Whether nothing can change before the next key or controller.
  bool Sleeps() const;
  // Tells the page which touch controls to show, when that changed.
  void ShowTouchControls();

  // InputHost: the clock stands during a pause; the page does the program's keys.
  void PauseChanged(bool paused) override;
  void Program(ProgramAction action) override;

  bool virtual_time_;
  WindowClient* client_ = nullptr;
  CanvasText text_;
  FrameShow frames_;
  // The canvas's pixels as the browser takes them: bytes R, G, B, A.
  std::vector<std::uint32_t> rgba_;
  // The scheduler's clock on the page's, on real time.
  PlayClock clock_;
  std::uint64_t presents_ = 0;
  bool audio_started_ = false;
  bool sounds_in_ = false;
  bool touch_screen_ = false;
  // The touch controls the page shows (InputRouter::TouchControls), none yet told.
  unsigned touch_shown_ = ~0u;
  InputRouter router_;
  // The controllers at the last look.
  BrowserPads pads_seen_;
  // Whether the browser calls AnimationFrame; the controllers connected.
  bool frames_asked_ = false;
  int pads_ = 0;
};

}  // namespace plontrik
