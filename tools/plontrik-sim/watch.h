#pragma once
// plontrik-sim's ways with a recording as the viewer has it: its frame at a moment, bar and all.
#include <iosfwd>
#include <istream>
#include <string>
#include <vector>

#include "tools/plontrik-sim/sim.h"

namespace plontrik {

// Whether the arguments ask for watching (--watch, --from-link) or for a link (--link); these
// then take the whole command line.
bool AsksForWatching(const std::vector<std::string>& args);
// Runs it: the exit code, as Sim's.
int RunWatching(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                std::istream& in, ShotTools shot = LabelTextAndPng());

}  // namespace plontrik
