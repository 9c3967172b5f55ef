/*
 * Turns a recording's text into a short link fragment and reads such a fragment back.
 * RecordingLink deflates the text as raw DEFLATE and writes it in unpadded base64url after
 * "#watch=". ReadLink undoes this in steps: it finds the fragment, trims it, bounds its length,
 * decodes it, inflates it under a size cap, compares the recorded version and then parses the
 * text. It stops at the first step that fails, giving a fault, a line for the player and a detail
 * for developers.
 */
#include "session/link.h"

#include <zlib.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

namespace plontrik {

namespace {

constexpr std::string_view kFragment = "#watch=";
// Sixty-four characters, each standing for the 6-bit value of its index.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Any language other than English gets the Danish text.
std::string Tr(Language language, std::string_view danish, std::string_view english) {
  return std::string(language == Language::kEnglish ? english : danish);
}

std::string Base64Url(const std::vector<unsigned char>& bytes) {
  std::string out;
  // Four characters per three bytes, rounded up: 4 bytes reserve (16 + 2) / 3 = 6.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[v >> shift & 63];
  }
  // One or two bytes left over give two or three characters, with no padding, so 4 bytes give 4 +
  // 2 = 6 characters.
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    const std::uint32_t v = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    if (rest == 2) out += kAlphabet[v >> 6 & 63];
  }
  return out;
}

// The bytes, or nothing for a character outside the alphabet, a length no encoding has, or bits
// left over that an encoder would have written as zero (one text for one recording).
std::optional<std::vector<unsigned char>> FromBase64Url(std::string_view text) {
  // The reverse table is built on each call, with -1 marking every byte outside the alphabet.
  std::array<int, 256> value{};
  value.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  }
  // One character carries only 6 bits, too few for a byte, so no encoding ends with a lone
  // character in its last group of four.
  if (text.size() % 4 == 1) return std::nullopt;
  std::vector<unsigned char> out;
  out.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    const int v = value[static_cast<unsigned char>(c)];
    if (v < 0) return std::nullopt;
    // Bits gather 6 at a time. Once 8 are held, the top 8 become a byte and only the rest is kept,
    // so at most 12 bits are ever held.
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<unsigned char>(bits >> held));
      bits &= (1u << held) - 1;
    }
  }
  // Leftover bits must be zero. "AA" gives one zero byte, while "AB" leaves a 1 in its last four
  // bits and is refused.
  if (bits != 0) return std::nullopt;
  return out;
}

enum class Inflated { kDone, kDamaged, kTooLarge };

// Inflates raw DEFLATE into `out`, never past kMaxLinkRecordingBytes.
Inflated Inflate(const std::vector<unsigned char>& in, std::string& out, std::string& detail) {
  z_stream z{};
  // Negative window bits make zlib read raw DEFLATE with no header or check value, the form
  // RecordingLink writes.
  if (inflateInit2(&z, -15) != Z_OK) {
    detail = "zlib would not start";
    return Inflated::kDamaged;
  }
  z.next_in = const_cast<unsigned char*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  std::array<unsigned char, 16 * 1024> chunk{};
  Inflated result = Inflated::kDamaged;
  for (;;) {
    z.next_out = chunk.data();
    z.avail_out = static_cast<uInt>(chunk.size());
    const int rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t got = chunk.size() - z.avail_out;
    // Checked before appending, so `out` never passes the cap, even by part of a chunk.
    if (out.size() + got > kMaxLinkRecordingBytes) {
      result = Inflated::kTooLarge;
      break;
    }
    out.append(reinterpret_cast<const char*>(chunk.data()), got);
    if (rc == Z_STREAM_END) {
      // The end of the stream must also be the end of the input; bytes after it are refused.
      result = z.avail_in == 0 ? Inflated::kDone : Inflated::kDamaged;
      if (result == Inflated::kDamaged) detail = "bytes after the end of the compressed data";
      break;
    }
    if (rc != Z_OK) {
      // Z_BUF_ERROR here means inflate could make no progress: the input ran out before the stream
      // ended.
      detail = rc == Z_BUF_ERROR ? "the compressed data ends too soon"
                                 : std::string("inflate: ") + (z.msg ? z.msg : "error");
      break;
    }
  }
  // Reached on every path after a successful init, so zlib's state is always freed.
  inflateEnd(&z);
  return result;
}

// "1.4.2" as numbers; nothing for a word that is not one.
std::optional<std::vector<long>> VersionNumbers(std::string_view word) {
  std::vector<long> parts;
  while (!word.empty()) {
    long v = 0;
    // from_chars reads the number at the front. "1.4.2" gives 1, 4, 2, while "1.", "1..2" and ""
    // are refused.
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc{}) return std::nullopt;
    parts.push_back(v);
    word.remove_prefix(static_cast<std::size_t>(end - word.data()));
    if (word.empty()) break;
    if (word.front() != '.') return std::nullopt;
    word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}

// The version a recording's first line names ("# plontrik 1.2.0 recorded ..."), if it names one.
std::optional<std::string> RecordedVersion(std::string_view text) {
  std::string_view first = text.substr(0, text.find('\n'));
  // Three leading bytes are dropped when present, so that the program word is still found at the
  // start.
  if (first.starts_with("\xEF\xBB\xBF")) first.remove_prefix(3);
  // The first line of either program names a version. A word that does not parse as numbers gives
  // nothing rather than an error.
  for (const std::string_view program : {"# plontrik ", "# plontrik-sim "}) {
    if (!first.starts_with(program)) continue;
    first.remove_prefix(program.size());
    const std::string_view word = first.substr(0, first.find(' '));
    if (VersionNumbers(word)) return std::string(word);
  }
  return std::nullopt;
}

bool Newer(const std::string& version) {
  const auto theirs = VersionNumbers(version);
  const auto ours = VersionNumbers(PLONTRIK_VERSION);
  // Vectors compare element by element, so 1.10 is newer than 1.9 and 1.2.0 is newer than 1.2. If
  // either version does not parse, the recording is not taken as newer.
  return theirs && ours && *theirs > *ours;
}

}  // namespace

std::string RecordingLink(std::string_view text) {
  z_stream z{};
  // Level 9: a link is made once and read many times, and it is the length that counts.
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // deflateBound sizes the buffer so that a single Z_FINISH call can complete the whole stream;
  // the buffer is cut to total_out afterwards.
  std::vector<unsigned char> out(deflateBound(&z, text.size()));
  z.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return std::string(kFragment) + Base64Url(out);
}

LinkRead ReadLink(std::string_view link, const Json& state, Language language) {
  LinkRead read;
  // Every refusal goes through here. It drops any text and recording and picks the player's line,
  // and kNewer's line carries the version held in detail.
  const auto fail = [&](LinkRead::Fault fault, std::string detail) {
    read.fault = fault;
    read.detail = std::move(detail);
    read.text.clear();
    read.recording.reset();
    switch (fault) {
      case LinkRead::Fault::kNone:
        break;
      case LinkRead::Fault::kNotARecording:
        read.why =
            Tr(language, "Linket indeholder ingen optagelse.", "The link holds no recording.");
        break;
      case LinkRead::Fault::kDamaged:
        read.why = Tr(language, "Optagelsen i linket er beskadiget.",
                      "The recording in the link is damaged.");
        break;
      case LinkRead::Fault::kEmpty:
        read.why =
            Tr(language, "Optagelsen i linket er tom.", "The recording in the link is empty.");
        break;
      case LinkRead::Fault::kTooLarge:
        read.why = Tr(language, "Optagelsen i linket er for stor (over 2 MiB).",
                      "The recording in the link is too large (over 2 MiB).");
        break;
      case LinkRead::Fault::kNewer:
        read.why = Tr(language, "Optagelsen er fra en nyere udgave af Plontrik (",
                      "The recording is from a newer version of Plontrik (") +
                   read.detail + ").";
        break;
    }
    return read;
  };
  using Fault = LinkRead::Fault;
  // Searching anywhere lets a whole address work as well as a bare fragment. Without "#watch=",
  // the input is taken as the encoded text itself.
  if (const std::size_t at = link.find(kFragment); at != std::string_view::npos) {
    link.remove_prefix(at + kFragment.size());
  }
  // Copied from a terminal or a mail, a link may come with the line's end or spaces around it.
  while (!link.empty() && (link.back() == '\n' || link.back() == '\r' || link.back() == ' ')) {
    link.remove_suffix(1);
  }
  while (!link.empty() && link.front() == ' ') link.remove_prefix(1);
  if (link.empty()) return fail(Fault::kEmpty, "nothing after #watch=");
  // Checked before decoding, so an oversized paste is never decoded or inflated.
  if (link.size() > kMaxLinkChars) {
    return fail(Fault::kTooLarge, "a link of " + std::to_string(link.size()) + " characters");
  }
  const auto bytes = FromBase64Url(link);
  if (!bytes) return fail(Fault::kNotARecording, "not base64url");
  std::string text;
  std::string detail;
  switch (Inflate(*bytes, text, detail)) {
    case Inflated::kDone:
      break;
    case Inflated::kDamaged:
      return fail(Fault::kDamaged, detail);
    case Inflated::kTooLarge:
      return fail(Fault::kTooLarge,
                  "more than " + std::to_string(kMaxLinkRecordingBytes) + " bytes once inflated");
  }
  // A newer version may write lines this one has never heard of: its version says why first.
  if (const auto version = RecordedVersion(text); version && Newer(*version)) {
    return fail(Fault::kNewer, *version);
  }
  std::string error;
  auto recording = ReadRecordingText(text, state, error);
  if (!recording) return fail(Fault::kNotARecording, error);
  // A recording that parses but has no line that acts is refused as empty.
  if (recording->empty()) return fail(Fault::kEmpty, "no line that does something");
  read.text = std::move(text);
  read.recording = std::move(recording);
  return read;
}

}  // namespace plontrik
