#include "game/frm_game.h"

namespace plontrik {

namespace {

LayerText TextOf(const Label& l, bool centred) {
  return LayerText{l.Caption,
                   l.FontSize,
                   TwipsToPixels(l.Left),
                   TwipsToPixels(l.Top),
                   TwipsToPixels(l.Width),
                   TwipsToPixels(l.Height),
                   centred};
}

LayerBox BoxOf(const FramedBox& b, const Label& l) {
  LayerBox box{TwipsToPixels(b.Left),
               TwipsToPixels(b.Top),
               TwipsToPixels(b.Width),
               TwipsToPixels(b.Height),
               l.Visible,
               TextOf(l, false)};
  return box;
}

}  // namespace

WindowLayers frmGame::Layers() const {
  WindowLayers w;
  w.surface = &surface_;
  w.surface_revision = surface_.Revision();
  // Shown objects, painted from the bottom of the stack up. Picture stores are never shown.
  const PictureBox* const holders[] = {
      &imgRAM,       &imgGFX,      &imgCPU,       &imgKasse_cpu, &imgKasse_ram,
      &imgKasse_gfx, &imgStartbox, &imgStartbox2, &imgStartbox3, &imgAfslutbox,
  };
  for (const PictureBox* h : holders) {
    if (h->Visible && h->Picture) {
      w.images.push_back({h->Picture, TwipsToPixels(h->Left), TwipsToPixels(h->Top)});
    }
  }
  // The final sum stands on the closing panel, centred in the gap the panel leaves for it.
  if (lblFinalScore.Visible) w.texts.push_back(TextOf(lblFinalScore, true));
  w.boxes.push_back(BoxOf(Picture1, lblPoints));
  w.boxes.push_back(BoxOf(Picture2, lblTid));
  return w;
}

}  // namespace plontrik
