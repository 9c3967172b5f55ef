// The game in a real window.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/play_in_window.h"
#include "platform/host.h"
#include "platform/printable.h"
#include "platform/sdl/screen_options.h"
#include "platform/sdl/sdl_host.h"
#include "platform/settings.h"

namespace {

constexpr const char* kHelp =
    "Usage: plontrik [--scale N] [--fullscreen | --window] [--fit]\n"
    "       plontrik --help | --version\n"
    "\n"
    "A keyboard arcade game in one window: catch the computer parts the van throws and\n"
    "let go of each over the box of its kind.\n"
    "\n"
    "Options (each wins over the settings file for this run, and is not saved):\n"
    "  --scale N     a window N times 640 x 480, each pixel an N x N block (N from 1 to 8;\n"
    "                default: the largest that fits the screen)\n"
    "  --fullscreen  start in fullscreen\n"
    "  --window      start in a window\n"
    "  --fit         in fullscreen, fill the screen's height instead of keeping whole-number\n"
    "                pixel blocks\n"
    "  --help        print this help and exit\n"
    "  --version     print the version and exit\n"
    "\n"
    "Keys:\n"
    "  Space         leave the title panel; start the shift from the controls panel\n"
    "  Up / Down     choose the shift length, 1 to 5 minutes\n"
    "  Enter         take that length\n"
    "  Left / Right  walk (in the yard)\n"
    "  Space         let go of the part Morv holds (in the yard)\n"
    "  J / N         play again / quit (on the closing panel)\n"
    "  P, Pause      pause and resume, at any moment (losing the focus pauses a shift)\n"
    "  Alt+Enter, F11          fullscreen or a window, at any moment\n"
    "  Alt+Plus / Alt+Minus    a larger or smaller window\n"
    "Closing the window ends the game at once.\n"
    "\n"
    "Changes made with these last keys are kept in $XDG_CONFIG_HOME/plontrik/settings.ini\n"
    "(~/.config/plontrik/settings.ini when XDG_CONFIG_HOME is not set).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::cout << kHelp;
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "plontrik " << PLONTRIK_VERSION << '\n';
    return 0;
  }
  plontrik::ScreenOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string error;
    const int used =
        plontrik::TakeScreenOption(argv[i], i + 1 < argc ? argv[i + 1] : nullptr, options, error);
    if (used == 0) error = "unknown argument '" + plontrik::Printable(argv[i]) + "'";
    if (used <= 0) {
      std::cerr << "plontrik: " << error << " (try plontrik --help)" << std::endl;
      return 2;
    }
    i += used - 1;
  }
  try {
    // The settings file is read before the window opens (it says how large the window is) and
    // written only when the player changes something with the program's keys.
    const std::optional<std::filesystem::path> file =
        plontrik::SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    plontrik::Settings settings =
        file ? plontrik::ReadSettingsFile(*file, plontrik::WarnOnStderr) : plontrik::Settings();
    plontrik::SdlHost host(plontrik::ResolveAppPath());
    host.SetView(plontrik::ViewFor(options, settings));
    host.SetPauseOnFocusLoss(settings.Bool("pause_on_focus_loss").value_or(true));
    host.controls().UseSettings(settings);
    host.OnViewChange([&](plontrik::ViewChange change, const plontrik::WindowView& now) {
      plontrik::RecordViewChange(settings, change, now);
      if (file) plontrik::SaveSettingsFile(settings, *file, plontrik::WarnOnStderr);
    });
    return plontrik::PlayInWindow(host);
  } catch (const std::exception& e) {
    std::cerr << "plontrik: " << e.what() << std::endl;
    return 1;
  }
}
