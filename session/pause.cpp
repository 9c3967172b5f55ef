#include "session/pause.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "session/input_router.h"
#include "session/menu.h"

namespace plontrik {

bool PauseKeys::Passes(std::int16_t code, bool down, bool paused) {
  if (paused) {
    if (down) {
      owned_.insert(code);
    } else {
      owned_.erase(code);
    }
    return false;
  }
  if (owned_.count(code) == 0) return true;
  if (!down) owned_.erase(code);
  return false;
}

namespace {

// The colours of the game's own panels: the circuit board's green and its lighter traces, the
// cream inside, the title's red with its dark edge, and the blue of "TRYK MELLEMRUM".
constexpr Pixel kBoard = 0x196633;
constexpr Pixel kTrace = 0x66AE6D;
constexpr Pixel kCream = 0xD8E1CA;
constexpr Pixel kTitleRed = 0xCE221A;
constexpr Pixel kTitleEdge = 0x3C0E0A;
constexpr Pixel kPromptBlue = 0x1C54BA;

// The panel, centred in the window, and wide enough to cover the title panel's big lettering
// whole rather than leave its ends sticking out dimmed at both sides.
constexpr int kPanelW = 460;
constexpr int kPanelH = 160;
constexpr int kPanelX = (kWindowWidth - kPanelW) / 2;
constexpr int kPanelY = (kWindowHeight - kPanelH) / 2;
// The end's panel stands over the closing panel, a little lower: below its heading, whose
// descenders reach row 167, so the heading stays whole and the words below it are covered whole
// (down to row 304), shadow and all.
constexpr int kEndedY = 176;
constexpr int kBorder = 8;
constexpr int kRadius = 14;
constexpr float kTitleSize = 54;
constexpr float kPromptSize = 18;

Pixel Mix(Pixel under, Pixel over, unsigned a) {
  auto ch = [&](int s) {
    const unsigned u = (under >> s) & 0xFF, o = (over >> s) & 0xFF;
    return ((o * a + u * (255 - a) + 127) / 255) << s;
  };
  return ch(16) | ch(8) | ch(0);
}

// The yard at a little over a third of its light, a shade cooler, so the panel stands out
// and the scene behind it still reads.
Pixel Dim(Pixel p) {
  const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return ((r * 96 / 256) << 16) | ((g * 100 / 256) << 8) | (b * 116 / 256 + 8);
}

// Whether (x, y) lies inside a rectangle with corners rounded at radius `r`.
bool InRounded(int x, int y, int x0, int y0, int w, int h, int r) {
  if (x < x0 || y < y0 || x >= x0 + w || y >= y0 + h) return false;
  const int cx = std::clamp(x, x0 + r, x0 + w - 1 - r);
  const int cy = std::clamp(y, y0 + r, y0 + h - 1 - r);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

void Text(std::vector<Pixel>& frame, const TextBitmap& bm, int x, int y, Pixel colour) {
  for (int row = 0; row < bm.height; ++row) {
    const int py = y + row;
    if (py < 0 || py >= kWindowHeight) continue;
    for (int col = 0; col < bm.width; ++col) {
      const int px = x + col;
      if (px < 0 || px >= kWindowWidth) continue;
      const unsigned a = bm.coverage[static_cast<std::size_t>(row) * bm.width + col];
      if (a == 0) continue;
      Pixel& d = frame[static_cast<std::size_t>(py) * kWindowWidth + px];
      d = Mix(d, colour, a);
    }
  }
}

// The yard dimmed, and over it a panel in the style of the start panels: a green board edge
// with a lighter trace inside it, cream within, and its shadow on the yard below and right.
void DrawPanel(std::vector<Pixel>& frame, int panel_x, int panel_y, int panel_w, int panel_h) {
  frame.resize(static_cast<std::size_t>(kWindowWidth) * kWindowHeight);
  for (Pixel& p : frame) p = Dim(p);
  constexpr int kShadow = 6;
  for (int y = panel_y + kShadow; y < panel_y + panel_h + kShadow; ++y) {
    for (int x = panel_x + kShadow; x < panel_x + panel_w + kShadow; ++x) {
      if (!InRounded(x, y, panel_x + kShadow, panel_y + kShadow, panel_w, panel_h, kRadius)) {
        continue;
      }
      Pixel& p = frame[static_cast<std::size_t>(y) * kWindowWidth + x];
      p = Mix(p, 0x000000, 110);
    }
  }
  for (int y = panel_y; y < panel_y + panel_h; ++y) {
    for (int x = panel_x; x < panel_x + panel_w; ++x) {
      if (!InRounded(x, y, panel_x, panel_y, panel_w, panel_h, kRadius)) continue;
      Pixel colour = kBoard;
      if (InRounded(x, y, panel_x + kBorder, panel_y + kBorder, panel_w - 2 * kBorder,
                    panel_h - 2 * kBorder, kRadius - kBorder / 2)) {
        colour = kCream;
      } else if (InRounded(x, y, panel_x + kBorder - 3, panel_y + kBorder - 3,
                           panel_w - 2 * (kBorder - 3), panel_h - 2 * (kBorder - 3),
                           kRadius - kBorder / 2 + 3)) {
        colour = kTrace;
      }
      frame[static_cast<std::size_t>(y) * kWindowWidth + x] = colour;
    }
  }
}

// A title as the game's title is drawn: red, edged in dark red, over a shadow below and right.
void DrawTitle(std::vector<Pixel>& frame, const TextBitmap& title, int tx, int top) {
  for (int dy = -2; dy <= 4; ++dy) {
    for (int dx = -2; dx <= 4; ++dx) {
      // The edge all round, two pixels; the shadow two more below and to the right.
      if (std::abs(dx) + std::abs(dy) == 0) continue;
      if ((dx < -2 || dy < -2) || (dx > 2 && dy < 0) || (dy > 2 && dx < 0)) continue;
      Text(frame, title, tx + dx, top + dy, kTitleEdge);
    }
  }
  Text(frame, title, tx, top, kTitleRed);
}

// The yard dimmed, and a panel with `title` and `prompt` over it, its top at `panel_y`.
void DrawOverlay(std::vector<Pixel>& frame, TextRasterizer& text, const char* title_text,
                 const char* prompt_text, int panel_y = kPanelY) {
  DrawPanel(frame, kPanelX, panel_y, kPanelW, kPanelH);
  const TextBitmapRef title = text.Render(title_text, kTitleSize);
  const TextBitmapRef prompt = text.Render(prompt_text, kPromptSize);
  const int gap = 6;
  const int block = title->height + gap + prompt->height;
  const int top = panel_y + (kPanelH - block) / 2;
  DrawTitle(frame, *title, (kWindowWidth - title->width) / 2, top);
  Text(frame, *prompt, (kWindowWidth - prompt->width) / 2, top + title->height + gap, kPromptBlue);
}

// The menu's panel: most of the window, so the yard still shows round it.
constexpr int kMenuW = kMenuTextWidth + 2 * (kBorder + 12);
constexpr int kMenuH = 420;
constexpr int kMenuX = (kWindowWidth - kMenuW) / 2;
constexpr int kMenuY = (kWindowHeight - kMenuH) / 2;
constexpr float kMenuTitleSize = 40;
constexpr int kMenuRowH = 27;
// The chosen row's band: the traces' green faded into the cream.
constexpr Pixel kChosenBand = 0xB4D2A8;

}  // namespace

void DrawPauseOverlay(std::vector<Pixel>& frame, TextRasterizer& text, PauseCause by,
                      Language language) {
  // The way back is the way the player came: a controller's player may be nowhere near the
  // keyboard.
  const bool english = language == Language::kEnglish;
  const char* way_back = english ? "Press P to continue" : "Tryk P for at fortsætte";
  if (by == PauseCause::kController) {
    way_back = english ? "Press Back to continue" : "Tryk Back for at fortsætte";
  } else if (by == PauseCause::kTouch) {
    way_back = english ? "Tap the picture to continue" : "Tryk på billedet for at fortsætte";
  }
  DrawOverlay(frame, text, "PAUSE", way_back);
}

void DrawMenuOverlay(std::vector<Pixel>& frame, TextRasterizer& text, const MenuPicture& menu) {
  DrawPanel(frame, kMenuX, kMenuY, kMenuW, kMenuH);
  const TextBitmapRef title = text.Render(menu.title, kMenuTitleSize);
  const int title_top = kMenuY + kBorder + 10;
  DrawTitle(frame, *title, (kWindowWidth - title->width) / 2, title_top);
  int y = title_top + title->height + 12;
  const TextBitmapRef note = text.Render(menu.note, kMenuNoteSize);
  const int note_top = kMenuY + kMenuH - kBorder - 10 - note->height;
  // The rows close up a little when there are more of them than the panel holds at their
  // usual height (the window's menu with the best shifts' rows).
  const int rows = std::max(1, static_cast<int>(menu.rows.size()));
  const int row_h = std::min(kMenuRowH, (note_top - 6 - y) / rows);
  for (std::size_t i = 0; i < menu.rows.size(); ++i) {
    const bool chosen = static_cast<int>(i) == menu.chosen;
    if (chosen) {
      for (int by = y; by < y + row_h - 3; ++by) {
        for (int bx = kMenuX + kBorder + 6; bx < kMenuX + kMenuW - kBorder - 6; ++bx) {
          frame[static_cast<std::size_t>(by) * kWindowWidth + bx] = kChosenBand;
        }
      }
    }
    const TextBitmapRef row = text.Render(menu.rows[i], kMenuRowSize);
    Text(frame, *row, (kWindowWidth - row->width) / 2, y + (row_h - 3 - row->height) / 2,
         chosen ? kTitleRed : kPromptBlue);
    y += row_h;
  }
  Text(frame, *note, (kWindowWidth - note->width) / 2, note_top, kTitleEdge);
}

void DrawPaused(std::vector<Pixel>& frame, TextRasterizer& text, const InputRouter& router,
                Language language) {
  if (router.MenuOpen()) {
    DrawMenuOverlay(frame, text, router.menu().Picture());
  } else if (router.Paused()) {
    DrawPauseOverlay(frame, text, router.PausedBy(), language);
  }
}

std::string BarSpeedText(int speed, Language language) {
  const std::string word = language == Language::kEnglish ? "Speed " : "Fart ";
  if (speed >= 0) return word + std::to_string(1 << speed) + "x";
  return word + "1/" + std::to_string(1 << -speed) + "x";
}

std::string BarTimeText(std::int64_t at_ms, std::int64_t length_ms) {
  // Whole seconds, down: the start shows 0:00 and the end its own length.
  const auto clock = [](std::int64_t ms) {
    const std::int64_t s = std::max<std::int64_t>(ms, 0) / 1000;
    const std::int64_t sec = s % 60;
    return std::to_string(s / 60) + (sec < 10 ? ":0" : ":") + std::to_string(sec);
  };
  return clock(at_ms) + " / " + clock(length_ms);
}

void DrawViewerBar(std::vector<Pixel>& frame, TextRasterizer& text, const ViewerBar& bar,
                   Language language) {
  if (!bar.shown) return;
  frame.resize(static_cast<std::size_t>(kWindowWidth) * kWindowHeight);
  // Along the top, over the sky: the clock and the earnings sit at the foot of the yard.
  const int top = 0;
  const auto at = [&frame](int x, int y) -> Pixel& {
    return frame[static_cast<std::size_t>(y) * kWindowWidth + x];
  };
  // The board's green, a little of the yard showing through, over a trace along its foot.
  for (int y = top; y < top + kBarHeight; ++y) {
    for (int x = 0; x < kWindowWidth; ++x) {
      at(x, y) = y >= top + kBarHeight - 2 ? kTrace : Mix(at(x, y), kBoard, 225);
    }
  }
  const int mid = top + (kBarHeight - 2) / 2;
  // Play or pause, as the players' devices draw them: two bars paused, a triangle playing.
  constexpr int kMark = 12;
  const int mark_x = 12;
  for (int y = mid - kMark / 2; y < mid + kMark / 2; ++y) {
    for (int x = mark_x; x < mark_x + kMark; ++x) {
      const int c = x - mark_x;
      // A triangle pointing right: each column half as tall as the distance to its tip.
      const bool on = bar.paused ? (c < 4 || c >= 8) : std::abs(2 * (y - mid) + 1) <= kMark - c;
      if (on) at(x, y) = kCream;
    }
  }
  const TextBitmapRef time = text.Render(BarTimeText(bar.at_ms, bar.length_ms), kBarTextSize);
  const int time_x = mark_x + kMark + 10;
  Text(frame, *time, time_x, mid - time->height / 2, kCream);
  const TextBitmapRef speed = text.Render(BarSpeedText(bar.speed, language), kBarTextSize);
  const int speed_right = kWindowWidth - 12;
  Text(frame, *speed, speed_right - speed->width, mid - speed->height / 2, kCream);
  // The track between them, filled up to where the recording stands, with a knob there.
  const int track_x = time_x + kBarTimeWidth + 8;
  const int track_w = speed_right - kBarSpeedWidth - 8 - track_x;
  const std::int64_t length = std::max<std::int64_t>(bar.length_ms, 1);
  const int done =
      static_cast<int>(std::clamp<std::int64_t>(bar.at_ms, 0, length) * track_w / length);
  for (int y = mid - 2; y < mid + 2; ++y) {
    for (int x = track_x; x < track_x + track_w; ++x) {
      at(x, y) = x - track_x < done ? kCream : Mix(kBoard, kCream, 70);
    }
  }
  constexpr int kKnob = 6;
  const int knob_x = track_x + done;
  for (int y = mid - kKnob; y <= mid + kKnob; ++y) {
    for (int x = knob_x - kKnob; x <= knob_x + kKnob; ++x) {
      const int dx = x - knob_x, dy = y - mid;
      if (dx * dx + dy * dy > kKnob * kKnob) continue;
      at(x, y) = dx * dx + dy * dy > (kKnob - 2) * (kKnob - 2) ? kTitleEdge : kTitleRed;
    }
  }
}

void DrawEndedOverlay(std::vector<Pixel>& frame, TextRasterizer& text, Language language,
                      bool touch) {
  if (language == Language::kEnglish) {
    DrawOverlay(frame, text, "THE END",
                touch ? "Tap the picture for a new game" : "Press Space for a new game", kEndedY);
  } else {
    DrawOverlay(frame, text, "SLUT",
                touch ? "Tryk på billedet for et nyt spil" : "Tryk Mellemrum for et nyt spil",
                kEndedY);
  }
}

}  // namespace plontrik
