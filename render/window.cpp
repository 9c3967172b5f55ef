#include "game/frm_game.h"
#include "game/game_window.h"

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
  FillLayers(*this, w);
  return w;
}

void FillLayers(const frmGame& game, WindowLayers& w) {
  w.surface = &game.surface();
  w.surface_revision = game.surface().Revision();
  // Cleared, not replaced: the vectors keep their room, and the captions are short enough to
  // live inside their strings, so refilling allocates nothing.
  w.images.clear();
  w.texts.clear();
  w.boxes.clear();
  // Shown objects, painted from the bottom of the stack up. Picture stores are never shown.
  const PictureBox* const holders[] = {
      &game.imgRAM,       &game.imgGFX,       &game.imgCPU,      &game.imgKasse_cpu,
      &game.imgKasse_ram, &game.imgKasse_gfx, &game.imgStartbox, &game.imgStartbox2,
      &game.imgStartbox3, &game.imgAfslutbox,
  };
  for (const PictureBox* h : holders) {
    if (h->Visible && h->Picture) {
      w.images.push_back({h->Picture, TwipsToPixels(h->Left), TwipsToPixels(h->Top)});
    }
  }
  // The final sum stands on the closing panel, centred in the gap the panel leaves for it.
  if (game.lblFinalScore.Visible) w.texts.push_back(TextOf(game.lblFinalScore, true));
  w.boxes.push_back(BoxOf(game.Picture1, game.lblPoints));
  w.boxes.push_back(BoxOf(game.Picture2, game.lblTid));
}

}  // namespace plontrik
