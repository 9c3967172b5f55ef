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

namespace plontrik {

class TtfText;

// The scenario runner: the game on the headless host, driven one script line at a time.
class Sim {
 public:
  Sim(std::uint64_t seed, std::filesystem::path app_path, std::ostream& out, std::ostream& err);
  ~Sim();

  // Runs one script line (number for messages). Returns the exit code when the run must stop
  // here: 1 when an `until` was not reached, 2 for a bad line.
  std::optional<int> RunLine(std::string_view line, int number);
  // Runs a whole script; the exit code.
  int Run(std::istream& script);

  // The state as `dump` prints it, without taking the cues it lists.
  Json State() const;

  frmGame& game() { return *game_; }
  HeadlessHost& host() { return host_; }
  const HeadlessHost& host() const { return host_; }

 private:
  int Bad(int number, const std::string& what);

  HeadlessHost host_;
  std::unique_ptr<frmGame> game_;
  std::unique_ptr<TtfText> text_;
  std::ostream& out_;
  std::ostream& err_;
};

// A key by decimal 16-bit code or by name (Enter Space Left Up Right Down J N, any case).
std::optional<std::int16_t> ParseKey(std::string_view word);

}  // namespace plontrik
