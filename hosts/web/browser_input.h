#pragma once
#include <array>
#include <cstdint>

#include "session/input_router.h"

namespace plontrik {

// A key event as the browser hands it to the page: its keyCode (the Windows key codes the
// game uses, for the keys the game knows), which way it went and whether Alt was down.
struct BrowserKey {
  int key_code = 0;
  bool down = false;
  bool repeat = false;
  bool alt = false;
};

// Hands a browser key event to the router. Plain C++, so the page's key handling is tested
// natively with the router it uses.
void RouteBrowserKey(InputRouter& router, const BrowserKey& key);

// Whether the browser's own action for the key (scrolling the page, its own fullscreen) is to
// be kept from it: the game and the page's program keys have it.
bool KeptFromBrowser(const BrowserKey& key);

// The controllers with the browser's standard mapping, as the page reads them at a frame: for
// each of the first kBrowserPads, bit i is the game's PadButton i (south, east, start, left,
// right, up, down), bit 7 the Back button, bit 8 the menu's (north); -1 where no such
// controller is connected.
constexpr int kBrowserPads = 4;
using BrowserPads = std::array<int, kBrowserPads>;

// Hands the router what changed since `seen` (the last look; updated): buttons down and up,
// Back as the pause, and a controller gone as letting go of all it held.
void RouteBrowserPads(InputRouter& router, BrowserPads& seen, const BrowserPads& now);

// A finger on one of the page's touch controls (TouchControl's numbers, the picture among
// them), as the page hands it over: `finger` is the browser's touch identifier, `change` 0
// for down, 1 for up, 2 for a touch the browser cancelled (let go, no press).
struct BrowserTouch {
  int finger = 0;
  int control = 0;
  int change = 0;
};

// Hands the router a touch, as InputSource::Touch(0); a control or change the page has no
// number for is nothing.
void RouteBrowserTouch(InputRouter& router, const BrowserTouch& touch);

}  // namespace plontrik
