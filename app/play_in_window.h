#pragma once
// How the game starts in its window, on every system; the programs and the start-up benchmarks
// share it, so a benchmark times exactly what a player waits for.
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <optional>

#include "app/window_host.h"
#include "app/window_program/window_program.h"
#include "game/frm_game.h"
#include "game/game_window.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/run_time_files.h"
#include "session/best_shifts.h"
#include "session/language_option.h"
#include "session/log_file.h"
#include "session/screen_options.h"
#include "session/settings.h"

namespace plontrik {

// Plays until the game ends or the window is closed; the exit code: 0, or 1 when no window
// could be opened. `play`, when given, runs the window in place of host.Run(window), with
// whatever it puts between them (a recording, a replay).
inline int PlayInWindow(WindowHost& host,
                        const std::function<void(frmGame&, GameWindow&)>& play = {}) {
  host.Preload(kCues, kItemPictures, {14, 18, 20});
  UseFirstFrameText(host);
  // The game is set up before the window shows, as a player would expect, and while it opens:
  // unpacking the design pictures takes about as long as opening a window, and neither needs
  // the other. It starts once the window's system is up, which is quicker in a process of one
  // thread.
  std::future<std::unique_ptr<frmGame>> setting_up;
  const auto set_up = [&host] {
    auto game = std::make_unique<frmGame>(host);
    game->Form_Load();
    return game;
  };
  const bool open = host.Open("Plontrik", WindowIcon(),
                              [&] { setting_up = std::async(std::launch::async, set_up); });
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

// Plays what a window program's command line asked for (kPlay): the log, the recording or
// replay, the settings file and the view, then the game; the exit code.
inline int PlayWindowCommand(const WindowCommand& command) {
  // From here on what the game says on stderr is kept in the log as well, for a player who
  // started it where no terminal shows.
  std::optional<StreamLog> log;
  if (const auto log_file = PlayerLogFilePath()) log.emplace(std::cerr, *log_file);
  WindowSession session(command);
  if (!session.Prepare(std::cerr)) return 2;
  try {
    // The settings file is read before the window opens (it says how large the window is) and
    // written only when the player changes something with the program's keys or the menu.
    const std::optional<std::filesystem::path> file = PlayerSettingsFilePath();
    Settings settings = file ? ReadSettingsFile(*file, WarnOnStderr) : Settings();
    WindowHost host(ResolveAppPath());
    host.SetView(ViewFor(command.screen, settings));
    host.UseLanguage(LanguageFor(command.language, settings));
    if (const auto recorded = session.ReplayLanguage()) host.UseLanguage(*recorded);
    host.UseSettings(settings);
    const auto save = [&] {
      if (file && NotSaved(SaveSettingsFile(settings, *file, WarnOnStderr))) {
        host.NoteInCaption(NotSavedCaption(host.language()));
      }
    };
    host.OnViewChange([&](ViewChange change, const WindowView& now) {
      RecordViewChange(settings, change, now);
      save();
    });
    // What the menu changes is kept the same way, its one line at once.
    host.menu().ShowWindowRows(true);
    host.menu().UseSettings(settings, save);
    // The best shifts are kept by a player who has a settings file or turned them on; a
    // session that starts so is recorded in memory, for each shift's recording.
    std::optional<BestShifts> best;
    std::optional<BestShiftKeeper> keeper;
    if (file && !session.Replays()) {
      const std::filesystem::path settings_file = *file;
      const auto in_use = [&settings, settings_file] {
        return BestShiftsKept(settings, FileProblem(settings_file) != "no such file");
      };
      best.emplace(BestShifts::BesideSettings(settings_file), WarnOnStderr);
      keeper.emplace(*best, in_use, [&session] { return session.RecordingSoFar(); });
      host.menu().UseBestShifts(*keeper);
      if (in_use()) {
        best->Load();
        session.KeepBest(*keeper);
      }
    }
    if (!session.Active()) return PlayInWindow(host);
    // A recording's ticks are the session's own: a stall stands time still instead of
    // dropping the ticks it held up.
    host.KeepEveryTick(true);
    return PlayInWindow(host, [&](frmGame& game, GameWindow& window) {
      session.Play(host, game, window, [&host](WindowClient& client) { host.Run(client); });
    });
  } catch (const std::exception& e) {
    std::cerr << "plontrik: " << e.what() << std::endl;
    return 1;
  }
}

}  // namespace plontrik
