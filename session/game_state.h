#pragma once
// The game's state as plontrik-sim's `dump` prints it and recordings check it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/frm_game.h"
#include "session/json.h"

namespace plontrik {

// The state as `dump` prints it: the game's, at virtual time `t`, with the cues listed.
Json GameState(const frmGame& game, std::int64_t t, bool ended,
               const std::vector<std::string>& sounds);

// What an `expect` line finds: nothing when the state's `path` equals `value` (as `until`
// compares: JSON, or else the text itself), else what it holds instead, as JSON; "no such
// path" when the state has none.
std::optional<std::string> ExpectDiffers(const Json& state, const std::string& path,
                                         const std::string& value);

}  // namespace plontrik
