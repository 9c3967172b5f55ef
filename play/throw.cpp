#include <cmath>

#include "game/frm_game.h"

namespace plontrik {

namespace {
constexpr float kThrowX = 9000;  // behind the van
constexpr float kThrowTop = 3360;
constexpr std::int32_t kThrowUp = 250;  // twips per flight tick
constexpr std::int32_t kGravity = 10;   // less upward speed per flight tick
constexpr float kCatchTop = 3700, kCatchBottom = 4300;
constexpr float kReachBehind = 400;
constexpr float kGround = 5850;
}  // namespace

void frmGame::NewThrow() {
  imgMorv.Picture = imgMorv_grib.Picture;
  imgMorvmask.Picture = imgMorv_grib_mask.Picture;

  itemX = kThrowX;
  img_hardware.Top = kThrowTop;

  host_.Randomize();
  kindRoll = std::floor(host_.Rnd() * 3);

  // A picture that cannot be read gives way to the design picture of the same kind, so the
  // item keeps its kind and a sensible size; the host has already said which file failed.
  if (kindRoll == 0) {
    PictureRef p = host_.LoadPicture("\\img\\hardware\\obj_cpu.gif");
    img_hardware.Picture = p ? p : imgCPU.Picture;
    itemKind = "CPU";
  } else if (kindRoll == 1) {
    PictureRef p = host_.LoadPicture("\\img\\hardware\\obj_ram.gif");
    img_hardware.Picture = p ? p : imgRAM.Picture;
    itemKind = "RAM";
  } else if (kindRoll == 2) {
    PictureRef p = host_.LoadPicture("\\img\\hardware\\obj_gfx.gif");
    img_hardware.Picture = p ? p : imgGFX.Picture;
    itemKind = "GFX";
  }

  host_.Randomize();
  itemVX = -std::floor(host_.Rnd() * 136 + 45);
  itemVY = kThrowUp;

  tmr_kast.SetEnabled(true);
}

void frmGame::tmr_kast_Timer() {
  if (itemDropped) return;

  itemVY = itemVY - kGravity;
  itemX = itemX + itemVX;
  img_hardware.Top = img_hardware.Top - static_cast<float>(itemVY);

  if (itemCaught) return;

  const float top = img_hardware.Top;
  if (top >= kCatchTop && top <= kCatchBottom && itemX >= workerX - kReachBehind &&
      itemX <= workerX + imgMorv.Width()) {
    itemCaught = true;
    return;
  }

  if (img_hardware.Top >= kGround) {
    itemVX = 0;
    itemVY = 0;
    tmr_vred.SetEnabled(true);
    tmr_kast.SetEnabled(false);
  }
}

}  // namespace plontrik
