#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/picture.h"
#include "platform/web/canvas_text.h"
#include "platform/window_client.h"
#include "platform/window_layers.h"
#include "session/pause.h"

struct EmscriptenKeyboardEvent;

namespace plontrik {

// The host in a browser tab: the page's <canvas>, performance.now(), the window's keyboard
// events and Web Audio, all through the browser's own APIs. The run-time files lie beside the
// page; its loader has fetched them (and the browser decoded the item pictures) before the game
// starts, so nothing here waits.
class WebHost : public Host {
 public:
  // On virtual time the clock stands until Advance moves it, as in the headless host: the page
  // the tests drive. On real time, animation frames drive the clock.
  WebHost(std::uint64_t seed, bool virtual_time);
  ~WebHost() override;

  void PlayCue(std::string_view game_path) override;
  void Randomize() override;

  // Shows the first frame, names any run-time file that cannot be used, then takes the keys
  // and, on real time, runs the game from the browser's animation frames. Returns at once: the
  // browser's event loop calls back from then on.
  void Start(WindowClient& client);

  // Virtual time: runs every tick due in the next `ms`, then shows the frame.
  void Advance(std::int64_t ms);

  // Whether losing the keyboard pauses a shift (the page's setting; on unless it says no).
  void SetPauseOnFocusLoss(bool on) { pause_on_focus_loss_ = on; }
  bool Paused() const { return scheduler().Paused(); }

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

 private:
  // Runs the ticks due by `now` (ms on the scheduler's clock) and shows what changed.
  void Step(std::int64_t now);
  // Sends the canvas what changed since the last frame (everything when `whole`).
  void Present(bool whole);
  // A key that belongs to the page rather than the game (fullscreen, the page's scale); true
  // when it was one, down, repeat or up, and then the game never sees it.
  bool ProgramKey(int type, const EmscriptenKeyboardEvent& e);
  // Lets go of every held key for the player; for a pause, their releases still to come are
  // the pause's.
  void ReleaseAllKeys(bool for_pause = false);
  // A key of the player's (not the page's): the pause keys toggle the pause, the rest reach
  // the game around it.
  void PlayerKey(std::int16_t code, bool down, bool repeat);
  void TogglePause();
  // Whether nothing can change before the next key or controller.
  bool Sleeps() const;
  // Reads the game controllers (the browser's Gamepad API has no events for buttons): a
  // button or direction that went down or up since the last look.
  void PollPads();
  // A key code from one source (the keyboard, a controller); a code held by several sources
  // goes down with the first and up, as a press, with the last.
  void SourceKey(bool keyboard, std::int16_t code, bool down, bool repeat);

  bool virtual_time_;
  WindowClient* client_ = nullptr;
  CanvasText text_;
  WindowLayers layers_;
  WindowLayers shown_layers_;
  std::vector<Pixel> frame_;
  std::vector<Pixel> shown_;
  // The canvas's pixels as the browser takes them: bytes R, G, B, A.
  std::vector<std::uint32_t> rgba_;
  std::vector<FrameRect> rects_;
  double start_ms_ = 0;
  std::uint64_t presents_ = 0;
  bool audio_started_ = false;
  std::set<std::int16_t> down_;
  std::set<int> program_keys_;
  PauseKeys pause_keys_;
  // The keys the keyboard holds, and how many controller inputs hold each code.
  std::set<std::int16_t> keyboard_held_;
  std::map<std::int16_t, int> pad_held_;
  // The controllers' inputs down at the last look (bit i: PadButton i; bit 7: Back), and the
  // key each one pressed (0: none, or forgotten at a focus loss).
  int pad_bits_ = 0;
  std::array<std::int16_t, 7> pad_keys_{};
  bool pause_on_focus_loss_ = true;
  bool pause_shown_ = false;
  bool ended_shown_ = false;
  // Whether the browser calls AnimationFrame; the controllers connected.
  bool frames_asked_ = false;
  int pads_ = 0;
  double paused_at_ms_ = 0;
};

}  // namespace plontrik
