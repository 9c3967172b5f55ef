// The game in a real window.
#include <exception>
#include <iostream>
#include <string_view>

#include "app/play_in_window.h"
#include "platform/host.h"
#include "platform/printable.h"
#include "platform/sdl/sdl_host.h"

namespace {

constexpr const char* kHelp =
    "Usage: plontrik [--help | --version]\n"
    "\n"
    "A keyboard arcade game in one window: catch the computer parts the van throws and\n"
    "let go of each over the box of its kind.\n"
    "\n"
    "Options:\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Keys:\n"
    "  Space         leave the title panel; start the shift from the controls panel\n"
    "  Up / Down     choose the shift length, 1 to 5 minutes\n"
    "  Enter         take that length\n"
    "  Left / Right  walk (in the yard)\n"
    "  Space         let go of the part Morv holds (in the yard)\n"
    "  J / N         play again / quit (on the closing panel)\n"
    "Closing the window ends the game at once.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string_view arg = argv[1];
    if (argc == 2 && arg == "--help") {
      std::cout << kHelp;
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      std::cout << "plontrik " << PLONTRIK_VERSION << '\n';
      return 0;
    }
    std::cerr << "plontrik: unknown argument '" << plontrik::Printable(arg)
              << "' (try plontrik --help)" << std::endl;
    return 2;
  }
  try {
    plontrik::SdlHost host(plontrik::ResolveAppPath());
    return plontrik::PlayInWindow(host);
  } catch (const std::exception& e) {
    std::cerr << "plontrik: " << e.what() << std::endl;
    return 1;
  }
}
