#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/frm_game.h"
#include "game/game_window.h"
#include "hosts/headless/headless_host.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "session/best_shifts.h"
#include "session/game_state.h"
#include "session/json.h"
#include "session/recording.h"
#include "session/script.h"

namespace plontrik {

// What `shot` draws and writes with, handed to the runner so that a build without a font or a
// PNG writer (the rule tests in WebAssembly) runs every other line the same.
struct ShotTools {
  // Made at the first shot, so that a script without one never opens a font.
  std::function<std::unique_ptr<TextRasterizer>()> text;
  // Writes the window's pixels to the file; false, and why, when it cannot.
  std::function<bool(const std::filesystem::path& file, const std::vector<Pixel>& pixels,
                     std::string* why)>
      write;
};

// The label text, as the window draws it, and PNG files (shot_tools.cpp).
ShotTools LabelTextAndPng();

// The scenario runner: the game on the headless host, driven one script line at a time.
class Sim {
 public:
  Sim(std::uint64_t seed, std::filesystem::path app_path, std::ostream& out, std::ostream& err,
      Language language = Language::kDanish, ShotTools shot = LabelTextAndPng());
  ~Sim();

  // Exit codes: the run went to its end; a check failed or output was lost; bad input.
  static constexpr int kDone = 0;
  static constexpr int kFailed = 1;
  static constexpr int kBadInput = 2;

  // Runs one script line (number for messages; line 1 may start with a UTF-8 byte-order
  // mark). Returns the exit code when the run must stop here: kFailed when an `until` was not
  // reached or a `dump` or `shot` could not be written, kBadInput for a bad line.
  std::optional<int> RunLine(std::string_view line, int number);
  // Runs a whole script, named `name` in messages; the exit code. A script that cannot be read
  // to its end is bad input, whatever ran before the fault.
  int Run(ScriptReader& script, std::string_view name);

  // The file the script is read from: `shot` will not write over it.
  void SetScriptFile(std::filesystem::path file) { script_file_ = std::move(file); }

  // Keeps the best shifts in `file` (the recordings in best_shifts/ beside it): the run is
  // recorded in memory from here, each closing panel's shift entered. Before the first line.
  void KeepBest(const std::filesystem::path& file);

  // The state as `dump` prints it, without taking the cues it lists.
  Json State() const;

  frmGame& game() { return *game_; }
  HeadlessHost& host() { return host_; }
  const HeadlessHost& host() const { return host_; }

 private:
  std::optional<int> RunOneLine(std::string_view line, int number);
  std::optional<int> Key(const ScriptLine& line);
  std::optional<int> Until(const ScriptLine& line, int number);
  std::optional<int> Expect(const ScriptLine& line, int number);
  std::optional<int> Dump(int number);
  std::optional<int> Shot(const ScriptLine& line, int number);

  std::optional<int> SetLanguage(Language language, int number);
  void MakeGame();

  int Bad(int number, const std::string& what);
  int Lost(int number, const std::string& what);

  HeadlessHost host_;
  std::unique_ptr<frmGame> game_;
  // The game as the host's window client: what the router lets through reaches it.
  std::unique_ptr<GameWindow> window_;
  ShotTools shot_;
  std::unique_ptr<TextRasterizer> text_;
  std::ostream& out_;
  std::ostream& err_;
  std::optional<std::filesystem::path> script_file_;
  // A line other than a comment or `language` has run: the language is the run's for good.
  bool started_ = false;
  // With a best list: the run recorded, the keys that reach the game going through it.
  std::unique_ptr<BestShifts> best_;
  std::unique_ptr<BestShiftKeeper> keeper_;
  std::unique_ptr<Recorder> recorder_;
  // Keys whose press the menu took: their release is the menu's too, as in the window.
  std::set<std::int16_t> menu_keys_;
};

}  // namespace plontrik
