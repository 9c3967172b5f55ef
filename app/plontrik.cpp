// The game in a real window.
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/play_in_window.h"
#include "app/window_program/window_program.h"

namespace {

// Appended by WindowHelp after the shared help text, so the help names where this system keeps the
// settings file.
constexpr const char* kSettingsPlace =
    "Changes made with these last keys are kept in $XDG_CONFIG_HOME/plontrik/settings.ini\n"
    "(~/.config/plontrik/settings.ini when XDG_CONFIG_HOME is not set), where keys of your\n"
    "own can be added for left, right, drop, up, down, yes and no (see the README).\n";

}  // namespace

int main(int argc, char** argv) {
  // Adding min(argc, 1) skips the program's name; when argc is 0 both ends are argv and the list
  // is empty.
  const plontrik::WindowCommand command =
      plontrik::ParseWindowCommand(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  if (const std::optional<int> code =
          plontrik::AnswerWithoutWindow(command, kSettingsPlace, std::cout, std::cerr)) {
    return *code;
  }
  // Only a kPlay command reaches here.
  return plontrik::PlayWindowCommand(command);
}
