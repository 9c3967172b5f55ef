// Runs the game headless on virtual time from a script: for tests, replays and tools.
#include <charconv>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "tools/plontrik-sim/sim.h"

namespace {

int Usage(const std::string& why) {
  std::cerr << "plontrik-sim: " << why << "\n"
            << "usage: plontrik-sim [--seed N] [--app-path DIR] [SCRIPT]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  // Resolved only when --app-path does not name the folder, so an explicit folder never prints
  // a complaint about the program's own.
  std::optional<std::filesystem::path> app_path;
  std::string script = "-";
  bool have_script = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--seed" || arg == "--app-path") {
      if (i + 1 >= argc) return Usage(std::string(arg) + " needs a value");
      const std::string_view value = argv[++i];
      if (arg == "--seed") {
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
        if (ec != std::errc{} || end != value.data() + value.size()) {
          return Usage("--seed takes a whole number");
        }
      } else {
        app_path = std::filesystem::path(value);
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return Usage("unknown option " + std::string(arg));
    } else if (have_script) {
      return Usage("only one script");
    } else {
      script = arg;
      have_script = true;
    }
  }
  try {
    plontrik::Sim sim(seed, app_path ? *app_path : plontrik::ResolveAppPath(), std::cout,
                      std::cerr);
    if (script == "-") return sim.Run(std::cin);
    std::ifstream in(script);
    if (!in) {
      std::cerr << "plontrik-sim: cannot read " << script << std::endl;
      return 2;
    }
    return sim.Run(in);
  } catch (const std::exception& e) {
    std::cerr << "plontrik-sim: " << e.what() << std::endl;
    return 1;
  }
}
