// The game in a real window.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/play_in_window.h"
#include "app/window_program/window_program.h"

namespace {

constexpr const char* kSettingsPlace =
    "Changes made with these last keys are kept in $XDG_CONFIG_HOME/plontrik/settings.ini\n"
    "(~/.config/plontrik/settings.ini when XDG_CONFIG_HOME is not set), where keys of your\n"
    "own can be added for left, right, drop, up, down, yes and no (see the README).\n";

}  // namespace

int main(int argc, char** argv) {
  const plontrik::WindowCommand command =
      plontrik::ParseWindowCommand(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  switch (command.kind) {
    case plontrik::WindowCommand::Kind::kHelp:
      std::cout << plontrik::WindowHelp(kSettingsPlace);
      return std::cout.flush() ? 0 : 1;
    case plontrik::WindowCommand::Kind::kVersion:
      std::cout << "plontrik " << PLONTRIK_VERSION << std::endl;
      return std::cout ? 0 : 1;
    case plontrik::WindowCommand::Kind::kError:
      std::cerr << "plontrik: " << command.error << " (try plontrik --help)" << std::endl;
      return 2;
    case plontrik::WindowCommand::Kind::kPlay:
      break;
  }
  return plontrik::PlayWindowCommand(command);
}
