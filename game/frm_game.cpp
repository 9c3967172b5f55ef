/*
 * Builds the game's one window and resets it between shifts. The constructor unpacks each design
 * picture through a cache shared by every window, places the scene objects in twips, and attaches
 * the four timers to the host's scheduler. Form_Load puts the state record back to the intro
 * panel, both at start and when the player answers yes after a shift. TakePanelPictures swaps only
 * the four panel drawings when the host's language changes. AddKroner and ScoreText keep the
 * earnings within 32 bits and show them as plain decimals.
 */
#include "game/frm_game.h"

#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/built_in.h"

namespace plontrik {

namespace {

// A picture stored with the window's design, named after the object that holds it, in the
// drawing the host chooses for it. Pictures never change, so each is unpacked once per program
// however many windows are made (tests and tools make many).
PictureRef Design(const Host& host, const char* name, const char* object) {
  // The mutex guards the shared map, since several windows may unpack pictures at once.
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::string>, PictureRef> decoded;
  // The file name is asked of the host before locking. The cache key pairs it with the object
  // name, so the same object in another drawing gets its own entry.
  const std::string file = host.DesignFile(name);
  const std::lock_guard lock(mutex);
  // The map's operator[] inserts an empty entry on first use. If the picture is not built in, that
  // entry stays empty, so a later call tries again rather than finding a null picture.
  PictureRef& p = decoded[{file, object}];
  if (!p) p = BuiltInPicture(file, object);
  if (!p) throw std::runtime_error(std::string("design picture ") + file + " is not built in");
  return p;
}

PictureBox Holder(PictureRef picture, float left, float top, bool visible) {
  return PictureBox{std::move(picture), left, top, visible};
}

}  // namespace

// The drawing surface takes the yard picture as its background.
frmGame::frmGame(Host& host) : host_(host), surface_(Design(host, "yard.png", "frmGame")) {
  Picture2 = {7800, 5880, 1575, 495};
  lblTid = {"0", 18, true, 120, 0, 1335, 495};
  Picture1 = {7800, 6480, 1575, 495};
  lblPoints = {"0 kr", 18, true, 120, 0, 1335, 495};
  lblFinalScore = {"0", 20.25f, false, 5380, 2730, 855, 375};

  imgAfslutbox = Holder(Design(host, "afslutbox.png", "imgAfslutbox"), 1560, -3720, false);
  imgStartbox3 = Holder(Design(host, "startbox3.png", "imgStartbox3"), 1560, -3720, false);
  imgStartbox2 = Holder(Design(host, "startbox2.png", "imgStartbox2"), 1560, -3720, false);
  imgVan = Holder(Design(host, "van.png", "imgVan"), 8280, 2040, false);
  imgStartbox = Holder(Design(host, "startbox.png", "imgStartbox"), 1560, -3720, false);
  imgMorv_vred3_mask =
      Holder(Design(host, "morv_vred3_mask.png", "imgMorv_vred3_mask"), 5640, 7560, false);
  imgMorv_vred2_mask =
      Holder(Design(host, "morv_vred2_mask.png", "imgMorv_vred2_mask"), 4080, 7560, false);
  imgMorv_vred1_mask =
      Holder(Design(host, "morv_vred1_mask.png", "imgMorv_vred1_mask"), 2760, 7560, false);
  imgMorv_objekt_mask =
      Holder(Design(host, "morv_objekt_mask.png", "imgMorv_objekt_mask"), 1320, 7560, false);
  imgMorv_grib_mask =
      Holder(Design(host, "morv_grib_mask.png", "imgMorv_grib_mask"), 0, 7560, false);
  imgKasse_gfx = Holder(Design(host, "kasse_gfx.png", "imgKasse_gfx"), 5520, 4920, true);
  imgKasse_ram = Holder(Design(host, "kasse_ram.png", "imgKasse_ram"), 3120, 4920, true);
  imgKasse_cpu = Holder(Design(host, "kasse_cpu.png", "imgKasse_cpu"), 720, 4920, true);
  imgCPU = Holder(Design(host, "cpu.png", "imgCPU"), 7680, 7440, true);
  imgGFX = Holder(Design(host, "gfx.png", "imgGFX"), 8760, 7920, true);
  imgRAM = Holder(Design(host, "ram.png", "imgRAM"), 8760, 7440, true);
  imgMorv_grib = Holder(Design(host, "morv_grib.png", "imgMorv_grib"), 0, 7200, false);
  imgMorv_vred2 = Holder(Design(host, "morv_vred2.png", "imgMorv_vred2"), 4200, 7200, false);
  imgMorv_objekt = Holder(Design(host, "morv_objekt.png", "imgMorv_objekt"), 1320, 7200, false);
  imgMorv_vred1 = Holder(Design(host, "morv_vred1.png", "imgMorv_vred1"), 2760, 7200, false);
  imgVanmask = Holder(Design(host, "van_mask.png", "imgVanmask"), 8280, 2040, false);
  imgMorv_vred3 = Holder(Design(host, "morv_vred3.png", "imgMorv_vred3"), 5640, 7200, false);
  // These three share the pictures of the hidden stores set just above, so they must come after
  // them. The worker starts in its gripping frame.
  img_hardware = Holder(imgCPU.Picture, 9000, 3360, false);
  imgMorv = Holder(imgMorv_grib.Picture, 600, 2520, false);
  imgMorvmask = Holder(imgMorv_grib_mask.Picture, 600, 2520, false);

  // Ticks due at the same moment run in this order: main, clock, flight, anger.
  Scheduler& s = host_.scheduler();
  s.Attach(tmrSpil, [this] { tmrSpil_Timer(); });
  s.Attach(tmrTid, [this] { tmrTid_Timer(); });
  s.Attach(tmr_kast, [this] { tmr_kast_Timer(); });
  s.Attach(tmr_vred, [this] { tmr_vred_Timer(); });
}

void frmGame::TakePanelPictures() {
  // The host may now choose a different file for the same object, which the cache keeps as a
  // separate entry. The panels' places and visibility stay as they were.
  imgAfslutbox.Picture = Design(host_, "afslutbox.png", "imgAfslutbox");
  imgStartbox3.Picture = Design(host_, "startbox3.png", "imgStartbox3");
  imgStartbox2.Picture = Design(host_, "startbox2.png", "imgStartbox2");
  imgStartbox.Picture = Design(host_, "startbox.png", "imgStartbox");
}

void frmGame::Form_Load() {
  gameState = stIntro;

  imgStartbox.Visible = true;
  imgStartbox.Left = 1440;
  imgStartbox.Top = 1560;
  // All four panels share the start panel's place, so whichever one shows sits in the same spot.
  imgStartbox2.Left = imgStartbox.Left;
  imgStartbox2.Top = imgStartbox.Top;
  imgStartbox3.Left = imgStartbox.Left;
  imgStartbox3.Top = imgStartbox.Top;
  imgAfslutbox.Left = imgStartbox.Left;
  imgAfslutbox.Top = imgStartbox.Top;

  tmrTid.SetEnabled(false);

  // A shift starts at two minutes. The choosing panel then keeps this between 1 and 5, and on
  // Enter it is copied into speedUpEvery.
  clockMinutes = 2;
  clockSeconds = 0;
  ShowClock();

  tmr_kast.SetInterval(25);

  sortedSinceSpeedUp = 0;
  angerCycles = 0;
  angerFrame = 1;
  itemCaught = false;
  // A shift that ended while an item was falling must not hand the next shift a throw that
  // drops straight out of the van and counts as a miss.
  itemDropped = false;

  // The worker starts wherever its picture stands now, because Form_Load does not move imgMorv
  // back to its constructor place.
  workerX = imgMorv.Left;
  workerY = imgMorv.Top;
  itemX = 9000;
  img_hardware.Top = 3360;

  imgMorv.Picture = imgMorv_grib.Picture;
  imgMorvmask.Picture = imgMorv_grib_mask.Picture;

  moveStep = 100;
  minWorkerX = -200;
  maxWorkerX = 6200;

  DrawScene();
}

// The sum is taken in 64 bits, so it is exact before it is clamped. For example, 2147483000 + 1000
// = 2147484000, which is above INT32_MAX, so the result is 2147483647.
std::int32_t AddKroner(std::int32_t score, std::int32_t kroner) {
  const std::int64_t sum = std::int64_t{score} + kroner;
  if (sum > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

std::string ScoreText(std::int32_t score) { return std::to_string(score); }

}  // namespace plontrik
