// Links to recordings, read back as the player's would be. Each input is tried twice:
// - as a link as it came: refused in one line with nothing kept, or a recording within the
//   limit whose every line the replayer's reader accepted;
// - as a recording's text made into a link: read back, it is the same text, or it is refused
//   as a file of that text would be.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/frm_game.h"
#include "hosts/headless/headless_host.h"
#include "session/game_state.h"
#include "session/link.h"

namespace {

const plontrik::Json& State() {
  static const plontrik::Json state = [] {
    plontrik::HeadlessHost host({}, 1);
    const plontrik::frmGame shape(host);
    return plontrik::GameState(shape, 0, false, {});
  }();
  return state;
}

void Check(const plontrik::LinkRead& read) {
  using Fault = plontrik::LinkRead::Fault;
  if (read.fault == Fault::kNone) {
    if (!read.recording || read.recording->empty() || !read.why.empty()) std::abort();
    if (read.text.size() > plontrik::kMaxLinkRecordingBytes) std::abort();
  } else {
    if (read.recording || !read.text.empty() || read.why.empty()) std::abort();
    if (read.why.find('\n') != std::string::npos) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Check(plontrik::ReadLink(input, State(), plontrik::Language::kEnglish));

  const plontrik::LinkRead again =
      plontrik::ReadLink(plontrik::RecordingLink(input), State(), plontrik::Language::kDanish);
  Check(again);
  if (again.fault == plontrik::LinkRead::Fault::kNone && again.text != input) std::abort();
  std::string error;
  const bool as_file = plontrik::ReadRecordingText(input, State(), error).has_value();
  using Fault = plontrik::LinkRead::Fault;
  if (again.fault == Fault::kNotARecording && as_file) std::abort();
  if (again.fault == Fault::kDamaged) std::abort();
  return 0;
}
