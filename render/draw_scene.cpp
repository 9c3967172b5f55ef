#include "game/frm_game.h"

namespace plontrik {

// One whole frame, background up. The order is the layering: the worker behind the item,
// the item behind the van, and the boxes in front of everything.
void frmGame::DrawScene() {
  Cls();
  AutoRedraw = true;
  KeyPreview = true;
  PaintPicture(imgMorvmask.Picture, workerX, workerY, SRCPAINT);
  PaintPicture(imgMorv.Picture, workerX, workerY, SRCAND);
  PaintPicture(img_hardware.Picture, itemX, img_hardware.Top);
  PaintPicture(imgVanmask.Picture, imgVan.Left, imgVan.Top, SRCPAINT);
  PaintPicture(imgVan.Picture, imgVan.Left, imgVan.Top, SRCAND);
  PaintPicture(imgKasse_cpu.Picture, imgKasse_cpu.Left, imgKasse_cpu.Top);
  PaintPicture(imgKasse_ram.Picture, imgKasse_ram.Left, imgKasse_ram.Top);
  PaintPicture(imgKasse_gfx.Picture, imgKasse_gfx.Left, imgKasse_gfx.Top);
}

}  // namespace plontrik
