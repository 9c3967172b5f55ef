// The game in a real window.
#include <exception>
#include <iostream>

#include "game/frm_game.h"
#include "game/game_window.h"
#include "platform/built_in.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"

int main(int argc, char** /*argv*/) {
  if (argc > 1) {
    std::cerr << "plontrik takes no arguments" << std::endl;
    return 2;
  }
  try {
    plontrik::SdlHost host(plontrik::ResolveAppPath());
    plontrik::frmGame game(host);
    // The game is set up before the window shows, as a player would expect.
    game.Form_Load();
    if (!host.Open("Plontrik", plontrik::BuiltInPicture("icon64.png", "icon"))) {
      return 1;
    }
    host.Preload({"\\lyd\\kasse.wav", "\\lyd\\argh.wav", "\\lyd\\ching.wav"}, {14, 18, 20});
    plontrik::GameWindow window(game);
    host.Run(window);
  } catch (const std::exception& e) {
    std::cerr << "plontrik: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
