#pragma once
// What a script or a recording may hold at most, in one place: the recorder writes within these
// limits and the readers refuse what lies past them, so nothing it writes is ever refused.
#include <cstddef>
#include <cstdint>

namespace plontrik {

// The most virtual time one `wait` or `until` line may ask for: a day. Anything longer is
// surely a typing slip, and would keep the runner busy for hours; the recorder writes a longer
// stretch as several lines.
constexpr std::int64_t kMaxLineMs = 24 * 60 * 60 * 1000;

// The longest line a script may have. The longest real ones are a `shot` of a path as long as
// a path can be (4096 bytes) and an `expect` of a whole object of the state (the whole dump is
// a few KB); past this a "line" is a stream with no line ends (a device, a file of zeros), and
// reading stops there instead of holding it in memory.
constexpr std::size_t kMaxScriptLineBytes = 64 * 1024;

// The largest recording there can be of a day's session: --replay refuses a larger file before
// reading a byte of it. The densest session has a key going down or up in every millisecond
// (no keyboard reports faster), each after its `wait 1`; a throw on every tick of the game's
// 10 ms clock, each drawing two random values; the four checks of every second; and the first
// line and the end's nine checks. Every line is counted at its longest.
namespace recording_size {
constexpr std::uint64_t kDayMs = kMaxLineMs;
constexpr std::uint64_t kWaitLine = sizeof "wait 1\n" - 1;
constexpr std::uint64_t kKeyLine = sizeof "release -32768\n" - 1;
constexpr std::uint64_t kRandomLine = sizeof "random 1.40129846e-45\n" - 1;
// "expect ", a path of at most 17 characters and a value of at most 16 (a number as a check
// writes it, a clock, a sum in kroner), with room to spare.
constexpr std::uint64_t kCheckLine = 64;
constexpr std::uint64_t kFirstLine = 256;
constexpr std::uint64_t kTicksPerDay = kDayMs / 10;
constexpr std::uint64_t kSecondsPerDay = kDayMs / 1000;
}  // namespace recording_size
constexpr std::uint64_t kMaxRecordingBytes =
    recording_size::kFirstLine +
    recording_size::kDayMs * (recording_size::kWaitLine + recording_size::kKeyLine) +
    recording_size::kTicksPerDay * 2 * recording_size::kRandomLine +
    recording_size::kSecondsPerDay * 4 * recording_size::kCheckLine +
    9 * recording_size::kCheckLine;

}  // namespace plontrik
