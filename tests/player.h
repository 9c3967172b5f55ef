#pragma once
// A player who knows the rules, for long tests that need items caught and sorted: where to
// stand for a catch, where to let go over the box, and the keys that take the worker there.
#include <cmath>
#include <optional>

#include "game/frm_game.h"
#include "platform/key_codes.h"

namespace plontrik::testing {

// workerX values lie on a grid of 100 twips within the yard.
inline float OnWorkerGrid(float x) {
  return std::fmin(6200, std::fmax(-200, std::round(x / 100) * 100));
}

// Where the worker lets go of the carried item so that it falls wholly inside its box.
inline float DropPlace(const frmGame& g) {
  const PictureBox& box = g.itemKind == "CPU"   ? g.imgKasse_cpu
                          : g.itemKind == "RAM" ? g.imgKasse_ram
                                                : g.imgKasse_gfx;
  const float item_x = box.Left + (box.Width() - g.img_hardware.Width()) / 2;
  return OnWorkerGrid(item_x - 800);  // the item rides 800 twips ahead of the worker
}

// Where to stand for the item in flight, by playing its flight forward to the first tick at
// catching height; nothing when no item is in flight.
inline std::optional<float> CatchPlace(const frmGame& g) {
  if (!g.tmr_kast.Enabled() || g.itemCaught || g.itemDropped) return std::nullopt;
  float top = g.img_hardware.Top;
  float x = g.itemX;
  std::int32_t vy = g.itemVY;
  for (int tick = 0; tick < 200 && top < 5850; ++tick) {
    vy -= 10;
    x += g.itemVX;
    top -= static_cast<float>(vy);
    if (top >= 3700 && top <= 4300) return OnWorkerGrid(x - 700);
  }
  return std::nullopt;
}

// Holds Left or Right towards `target` (neither once there) and Space when `let_go`, through
// the game's own key handlers, changing only what differs.
inline void Steer(frmGame& g, float target, bool let_go) {
  const bool right = g.workerX<target, left = g.workerX> target;
  if (right != g.keyHeld[vk::Right])
    right ? g.Form_KeyDown(vk::Right, 0) : g.Form_KeyUp(vk::Right, 0);
  if (left != g.keyHeld[vk::Left]) left ? g.Form_KeyDown(vk::Left, 0) : g.Form_KeyUp(vk::Left, 0);
  if (let_go != g.keyHeld[vk::Space])
    let_go ? g.Form_KeyDown(vk::Space, 0) : g.Form_KeyUp(vk::Space, 0);
}

// One millisecond of skilled play: catch, carry to the box, let go there.
inline void PlayWell(frmGame& g) {
  if (g.gameState != stPlaying) return;
  if (g.itemCaught) {
    const float target = DropPlace(g);
    Steer(g, target, g.workerX == target);
  } else if (const auto place = CatchPlace(g)) {
    Steer(g, *place, false);
  } else {
    Steer(g, g.workerX, false);
  }
}

}  // namespace plontrik::testing
