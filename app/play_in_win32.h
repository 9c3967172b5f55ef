#pragma once
// How the game starts in its Windows window; the program and the start-up benchmark share it,
// so the benchmark times exactly what a player waits for.
#include <functional>
#include <future>
#include <memory>

#include "game/frm_game.h"
#include "game/game_window.h"
#include "platform/run_time_files.h"
#include "hosts/windows/win_host.h"

namespace plontrik {

// Plays until the game ends or the window is closed; the exit code: 0, or 1 when no window
// could be opened. `play`, when given, runs the window in place of host.Run(window).
inline int PlayInWin32(WinHost& host, const std::function<void(frmGame&, GameWindow&)>& play = {}) {
  host.Preload(kCues, kItemPictures, {14, 18, 20});
  // The game is set up while the window opens: neither needs the other.
  std::future<std::unique_ptr<frmGame>> setting_up;
  const auto set_up = [&host] {
    auto game = std::make_unique<frmGame>(host);
    game->Form_Load();
    return game;
  };
  // The icon is the program's own resource.
  const bool open =
      host.Open("Plontrik", nullptr, [&] { setting_up = std::async(std::launch::async, set_up); });
  if (!open) {
    if (setting_up.valid()) setting_up.wait();
    return 1;
  }
  const std::unique_ptr<frmGame> game = setting_up.get();
  GameWindow window(*game);
  if (play) {
    play(*game, window);
  } else {
    host.Run(window);
  }
  return 0;
}

}  // namespace plontrik
