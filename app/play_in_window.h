#pragma once
// How the game starts in its window; the program and the start-up benchmark share it, so the
// benchmark times exactly what a player waits for.
#include <functional>
#include <future>
#include <memory>

#include "first_frame_text.h"
#include "game/frm_game.h"
#include "game/game_window.h"
#include "platform/run_time_files.h"
#include "platform/built_in.h"
#include "hosts/sdl/sdl_host.h"

namespace plontrik {

// Plays until the game ends or the window is closed; the exit code: 0, or 1 when no window
// could be opened. `play`, when given, runs the window in place of host.Run(window), with
// whatever it puts between them (a recording, a replay).
inline int PlayInWindow(SdlHost& host,
                        const std::function<void(frmGame&, GameWindow&)>& play = {}) {
  host.Preload(kCues, kItemPictures, {14, 18, 20});
  host.FirstFrameText({kFirstFrameText, kFirstFrameTextCount});
  // The game is set up before the window shows, as a player would expect, and while it opens:
  // unpacking the design pictures takes about as long as opening a window, and neither needs
  // the other. It starts once SDL is up, which is quicker in a process of one thread.
  std::future<std::unique_ptr<frmGame>> setting_up;
  const auto set_up = [&host] {
    auto game = std::make_unique<frmGame>(host);
    game->Form_Load();
    return game;
  };
  const bool open = host.Open("Plontrik", BuiltInPicture("icon64.png", "icon"),
                              [&] { setting_up = std::async(std::launch::async, set_up); });
  if (!open) return 1;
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
