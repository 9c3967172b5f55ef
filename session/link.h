#pragma once
// A recording as a link: the fragment `#watch=` and the recording's text, raw DEFLATE in
// base64url without padding, so that a whole shift fits in an address a friend can open.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/language.h"
#include "session/json.h"
#include "session/replay.h"

namespace plontrik {

// What a link may hold: its recording's text once inflated, and the link's own length. A
// five-minute shift of busy play is a little over a tenth of the first; inflating stops here.
constexpr std::size_t kMaxLinkRecordingBytes = 2 * 1024 * 1024;
// Deflate never grows a text by more than a few bytes per 16 KiB, and base64 by a third.
constexpr std::size_t kMaxLinkChars = kMaxLinkRecordingBytes / 3 * 4 + 64 * 1024;

// The fragment for `text`, "#watch=" and all.
std::string RecordingLink(std::string_view text);

// A link read back: the recording, or why not.
struct LinkRead {
  enum class Fault { kNone, kNotARecording, kDamaged, kEmpty, kTooLarge, kNewer };
  Fault fault = Fault::kNone;
  // The recording's text and its lines, as the replayer reads them; empty on a fault.
  std::string text;
  std::optional<Recording> recording;
  // On a fault: one line for the player, in the game's language...
  std::string why;
  // ...and the details, in a developer's words, for a tool's error output.
  std::string detail;
};

// Reads `link`: a fragment, a whole address holding one, or the text after "#watch=". Nothing
// is run or kept from a link that is refused; `state` is the game's state, for the checks'
// paths.
LinkRead ReadLink(std::string_view link, const Json& state, Language language);

}  // namespace plontrik
