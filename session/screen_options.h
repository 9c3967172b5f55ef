#pragma once
// The window's size and fullscreen: what the command line, the settings file and the player's
// keys in the game each say, and which of them counts.
#include <optional>
#include <string>
#include <string_view>

#include "platform/language.h"
#include "session/settings.h"

namespace plontrik {

// How the window shows the frame.
struct WindowView {
  int scale = 0;  // N x N blocks in a window; 0: the largest that fits the display
  bool fullscreen = false;
  bool fit = false;  // fullscreen fills the screen's height instead of whole-number blocks
  bool operator==(const WindowView&) const = default;
};

// What the command line chose; nothing for what it left to the settings file.
struct ScreenOptions {
  std::optional<int> scale;
  std::optional<bool> fullscreen;
  std::optional<bool> fit;
};

// Takes one screen option (`--scale N`, `--scale=N`, `--fullscreen`, `--window`, `--fit`) at
// args[0], with args[1] its value when it needs one. Returns how many arguments it used, 0 when
// args[0] is none of them, or -1 with the reason in `error` (one line, no program name).
int TakeScreenOption(std::string_view arg, const char* next, ScreenOptions& options,
                     std::string& error);

// The view for this run: an option wins over the settings file, which wins over the game's
// own choice. `scale = auto` in the file is the game's choice, as no scale is.
WindowView ViewFor(const ScreenOptions& options, const Settings& settings);

// What the player changed with the program's keys in the game.
enum class ViewChange { kScale, kAutoScale, kFullscreen };

// Records a change the player made in the game: only the thing changed is set, so a value an
// option chose for this run is not saved with it. Going back to the automatic scale is saved
// as `scale = auto`, so a larger screen later gets a larger window again.
void RecordViewChange(Settings& settings, ViewChange change, const WindowView& now);

// The window's caption for a few seconds after such a change could not be saved (the settings
// file could not be written, or is kept as it stood since it could not be read), where a player
// with no terminal looks; stderr and the log say why.
std::string NotSavedCaption(Language language);
constexpr int kNoteCaptionMs = 4000;
// Whether a save's result is worth that caption.
bool NotSaved(SaveResult result);

}  // namespace plontrik
