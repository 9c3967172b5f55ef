// The game in a real window.
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/play_in_window.h"
#include "app/window_program/window_program.h"
#include "platform/host.h"
#include "hosts/sdl/gamepads.h"
#include "hosts/sdl/sdl_host.h"
#include "session/language_option.h"
#include "session/log_file.h"
#include "session/screen_options.h"
#include "session/settings.h"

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
  // From here on what the game says on stderr is kept in the log as well, for a player who
  // started it where no terminal shows.
  std::optional<plontrik::StreamLog> log;
  if (const auto log_file = plontrik::PlayerLogFilePath()) log.emplace(std::cerr, *log_file);
  plontrik::WindowSession session(command);
  if (!session.Prepare(std::cerr)) return 2;
  try {
    // The settings file is read before the window opens (it says how large the window is) and
    // written only when the player changes something with the program's keys.
    const std::optional<std::filesystem::path> file =
        plontrik::SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    plontrik::Settings settings =
        file ? plontrik::ReadSettingsFile(*file, plontrik::WarnOnStderr) : plontrik::Settings();
    plontrik::SdlHost host(plontrik::ResolveAppPath());
    host.SetView(plontrik::ViewFor(command.screen, settings));
    host.UseLanguage(plontrik::LanguageFor(command.language, settings));
    if (const auto recorded = session.ReplayLanguage()) host.UseLanguage(*recorded);
    host.controls().UseSettings(settings);
    const auto save = [&] {
      if (file &&
          plontrik::NotSaved(plontrik::SaveSettingsFile(settings, *file, plontrik::WarnOnStderr))) {
        host.NoteInCaption(plontrik::NotSavedCaption(host.language()));
      }
    };
    host.OnViewChange([&](plontrik::ViewChange change, const plontrik::WindowView& now) {
      plontrik::RecordViewChange(settings, change, now);
      save();
    });
    // What the menu changes is kept the same way, its one line at once.
    host.menu().ShowWindowRows(true);
    host.menu().UseSettings(settings, save);
    if (!session.Active()) return plontrik::PlayInWindow(host);
    // A recording's ticks are the session's own: a stall stands time still instead of
    // dropping the ticks it held up.
    host.KeepEveryTick(true);
    return plontrik::PlayInWindow(host, [&](plontrik::frmGame& game, plontrik::GameWindow& window) {
      session.Play(host, game, window,
                   [&host](plontrik::WindowClient& client) { host.Run(client); });
    });
  } catch (const std::exception& e) {
    std::cerr << "plontrik: " << e.what() << std::endl;
    return 1;
  }
}
