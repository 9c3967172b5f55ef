#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "game/scene.h"
#include "platform/host.h"
#include "platform/scheduler.h"
#include "platform/surface.h"
#include "platform/window_layers.h"

namespace plontrik {

// The values of gameState.
enum : std::int16_t {
  stIntro = 0,
  stChooseTime = 1,
  stReady = 2,
  stPlaying = 3,
  stShiftOver = 5,
};

// Key slots run from code 0 to 200.
constexpr int kKeySlots = 201;

// The one window of the game. It owns the scene objects and the game state record; its
// handlers and routines are spread over game/, play/ and render/ by subsystem, and they take
// no arguments: everything they need is here.
class frmGame {
 public:
  explicit frmGame(Host& host);
  frmGame(const frmGame&) = delete;
  frmGame& operator=(const frmGame&) = delete;

  // ---- Window events (game/) ----
  void Form_Load();
  void Form_KeyDown(std::int16_t KeyCode, std::int16_t Shift);
  void Form_KeyUp(std::int16_t KeyCode, std::int16_t Shift);
  // A key let go by the host rather than the player: no longer held, and no latch set.
  void ReleaseKey(std::int16_t KeyCode);
  // True on a panel that waits for its key with none pending: until a key comes, the main tick
  // changes nothing (game/screen_flow.cpp, beside the tick it describes).
  bool WaitsForKey() const;

  // ---- Timer handlers ----
  void tmrSpil_Timer();   // game/screen_flow.cpp: the main tick
  void tmrTid_Timer();    // play/shift_clock.cpp
  void tmr_kast_Timer();  // play/throw.cpp: the flight tick
  void tmr_vred_Timer();  // play/anger.cpp

  // ---- The window's routines ----
  void PlayTick();    // play/play_tick.cpp: the play branch of the main tick
  void NewThrow();    // play/throw.cpp
  void ItemSorted();  // play/item_sorted.cpp
  void DrawScene();   // render/draw_scene.cpp
  void ShowClock();   // render/clock_text.cpp

  // The host's language changed while the window is open (the web page's choice): the panels
  // take their drawings in it. Nothing else in the yard has words.
  void TakePanelPictures();

  // What the window shows now, above and including the drawing surface (render/window.cpp).
  WindowLayers Layers() const;
  const Surface& surface() const { return surface_; }
  Host& host() { return host_; }

  // ---- Scene objects, in stacking order (earlier ones show above later ones) ----
  FramedBox Picture2;  // clock box
  Label lblTid;
  Timer tmrTid{1000, false};
  FramedBox Picture1;  // earnings box
  Label lblPoints;
  Timer tmr_vred{50, false};
  Timer tmr_kast{25, false};
  Timer tmrSpil{10, true};
  Label lblFinalScore;
  PictureBox imgAfslutbox;
  PictureBox imgStartbox3;
  PictureBox imgStartbox2;
  PictureBox imgVan;
  PictureBox imgStartbox;
  PictureBox imgMorv_vred3_mask;
  PictureBox imgMorv_vred2_mask;
  PictureBox imgMorv_vred1_mask;
  PictureBox imgMorv_objekt_mask;
  PictureBox imgMorv_grib_mask;
  PictureBox imgKasse_gfx;
  PictureBox imgKasse_ram;
  PictureBox imgKasse_cpu;
  PictureBox imgCPU;
  PictureBox imgGFX;
  PictureBox imgRAM;
  PictureBox imgMorv_grib;
  PictureBox imgMorv_vred2;
  PictureBox imgMorv_objekt;
  PictureBox imgMorv_vred1;
  PictureBox imgVanmask;
  PictureBox imgMorv_vred3;
  PictureBox img_hardware;
  PictureBox imgMorv;
  PictureBox imgMorvmask;

  // Window flags the frame composition sets.
  bool AutoRedraw = false;
  bool KeyPreview = true;

  // ---- The game state record ----
  std::array<bool, kKeySlots> keyHeld{};
  std::array<bool, kKeySlots> keyPressed{};
  bool itemCaught = false;
  bool itemDropped = false;
  float workerX = 0;
  float workerY = 0;
  std::int16_t moveStep = 0;
  std::int16_t minWorkerX = 0;
  std::int16_t maxWorkerX = 0;
  std::int16_t gameState = 0;
  float kindRoll = 0;
  float itemVX = 0;
  // Keeps falling for as long as an item is carried, far past 16 bits in a long carry.
  std::int32_t itemVY = 0;
  float itemX = 0;
  std::int16_t angerCycles = 0;
  std::int16_t angerFrame = 0;
  std::int16_t clockMinutes = 0;
  std::int16_t clockSeconds = 0;
  std::int16_t sortedSinceSpeedUp = 0;
  std::int16_t speedUpEvery = 0;
  std::int32_t score = 0;
  std::string itemKind;

 private:
  // Host services under the names the routines use.
  void Cls() { surface_.Cls(); }
  void PaintPicture(const PictureRef& p, float x, float y, RasterOp op = SRCCOPY) {
    surface_.PaintPicture(p, x, y, op);
  }
  // The game's sound call. The host always plays a cue in the background and never a default
  // sound in place of a missing file, which is exactly what these flags ask for.
  static constexpr unsigned SND_ASYNC = 1, SND_NODEFAULT = 2;
  void sndPlaySoundA(const char* game_path, unsigned /*flags*/) { host_.PlayCue(game_path); }

  Host& host_;
  Surface surface_;
};

// Adds to the earnings without wrapping: past either end of 32 bits it holds at the limit.
std::int32_t AddKroner(std::int32_t score, std::int32_t kroner);

// The earnings as the labels show them: the plain decimal number.
std::string ScoreText(std::int32_t score);

}  // namespace plontrik
