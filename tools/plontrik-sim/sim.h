#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/frm_game.h"
#include "platform/headless/headless_host.h"
#include "tools/plontrik-sim/json.h"
#include "tools/plontrik-sim/script.h"

namespace plontrik {

class TtfText;

// The scenario runner: the game on the headless host, driven one script line at a time.
class Sim {
 public:
  Sim(std::uint64_t seed, std::filesystem::path app_path, std::ostream& out, std::ostream& err);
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

  // The state as `dump` prints it, without taking the cues it lists.
  Json State() const;

  frmGame& game() { return *game_; }
  HeadlessHost& host() { return host_; }
  const HeadlessHost& host() const { return host_; }

 private:
  // One line as the commands see it.
  struct Line {
    std::string_view text;
    std::vector<std::string_view> words;
    int number = 0;
    std::size_t args() const { return words.size() - 1; }
  };
  // A command of the script language: a new one is a row in RunLine's table and a member here.
  using Command = std::optional<int> (Sim::*)(const Line&);
  std::optional<int> Key(const Line& line);
  std::optional<int> Wait(const Line& line);
  std::optional<int> Until(const Line& line);
  std::optional<int> Random(const Line& line);
  std::optional<int> Dump(const Line& line);
  std::optional<int> Shot(const Line& line);

  // A number of milliseconds for the line's command; nothing, after saying why, when the
  // word is not one.
  std::optional<std::int64_t> Ms(const Line& line, std::string_view word);
  int Bad(int number, const std::string& what);
  int Lost(int number, const std::string& what);

  HeadlessHost host_;
  std::unique_ptr<frmGame> game_;
  std::unique_ptr<TtfText> text_;
  std::ostream& out_;
  std::ostream& err_;
  std::optional<std::filesystem::path> script_file_;
};

// A key by decimal 16-bit code or by name (Enter Space Left Up Right Down J N, any case).
std::optional<std::int16_t> ParseKey(std::string_view word);

}  // namespace plontrik
