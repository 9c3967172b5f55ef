#include "game/frm_game.h"
#include "platform/key_codes.h"

namespace plontrik {

namespace {
constexpr float kCarryTop = 3600;    // the item's Top in the worker's hands
constexpr float kCarryOffset = 800;  // the item's x in the hands, from workerX
constexpr float kFallStep = 40;      // twips per play tick
constexpr float kBoxLine = 5800;     // a falling item is judged here

// The whole width of the item lies within the box, both edges included.
bool InBox(const PictureBox& box, float x, float top, float width) {
  return box.Left <= x && top >= kBoxLine && x <= box.Left + box.Width() - width;
}
}  // namespace

void frmGame::PlayTick() {
  if (keyHeld[vk::Left]) {
    workerX = workerX - static_cast<float>(moveStep);
  } else if (keyHeld[vk::Right]) {
    workerX = workerX + static_cast<float>(moveStep);
  }
  if (workerX < minWorkerX) {
    workerX = minWorkerX;
  } else if (workerX > maxWorkerX) {
    workerX = maxWorkerX;
  }

  if (itemCaught) {
    img_hardware.Top = kCarryTop;
    itemX = workerX + kCarryOffset;
    if (keyHeld[vk::Space]) {
      itemDropped = true;
      itemCaught = false;
    }
  }

  if (itemDropped) {
    imgMorv.Picture = imgMorv_objekt.Picture;
    imgMorvmask.Picture = imgMorv_objekt_mask.Picture;
    img_hardware.Top = img_hardware.Top + kFallStep;
    if (InBox(imgKasse_cpu, itemX, img_hardware.Top, img_hardware.Width()) && itemKind == "CPU") {
      ItemSorted();
    } else if (InBox(imgKasse_ram, itemX, img_hardware.Top, img_hardware.Width()) &&
               itemKind == "RAM") {
      ItemSorted();
    } else if (InBox(imgKasse_gfx, itemX, img_hardware.Top, img_hardware.Width()) &&
               itemKind == "GFX") {
      ItemSorted();
    } else if (img_hardware.Top >= kBoxLine) {
      itemDropped = false;
      tmr_vred.SetEnabled(true);
    }
  }

  lblPoints.Caption = ScoreText(score) + " kr";
  DrawScene();
}

}  // namespace plontrik
