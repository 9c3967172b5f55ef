/*
 * Checks a controller mapping line in SDL's format without any device library. The value is split
 * on commas; the first field must be a GUID of 32 hex digits and the second a name, and the
 * database's own fields that are not bindings are skipped. Each remaining field must pair a known
 * button or axis name with an input in button, hat or axis form. An accepted value is copied
 * unchanged into `normal`; a refused one returns the reason with a reminder of the format.
 */
#include "session/controller_mapping.h"

#include <vector>

#include "platform/printable.h"

namespace plontrik {

namespace {

constexpr std::string_view kBindingNames[] = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
    "misc1",
    "paddle1",
    "paddle2",
    "paddle3",
    "paddle4",
    "touchpad",
    "leftx",
    "lefty",
    "rightx",
    "righty",
    "lefttrigger",
    "righttrigger",
};

bool IsHex(std::string_view s) {
  // An empty string also passes; the caller checks for 32 characters first.
  return s.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

bool IsNumber(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// A controller's input: b3, h0.4, a2, +a2, -a2, a2~.
bool IsInput(std::string_view s) {
  // One leading sign is allowed, as for an axis half.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
  if (s.starts_with('b')) return IsNumber(s.substr(1));
  if (s.starts_with('h')) {
    // A hat needs digits both before and after the dot, as in h0.4.
    const std::size_t dot = s.find('.');
    return dot != std::string_view::npos && IsNumber(s.substr(1, dot - 1)) &&
           IsNumber(s.substr(dot + 1));
  }
  if (s.starts_with('a')) {
    // A '~' is allowed only after an axis number.
    if (s.ends_with('~')) s.remove_suffix(1);
    return IsNumber(s.substr(1));
  }
  return false;
}

// A button or axis, an axis also as its half (+leftx, -lefty), in any letter case.
bool IsBindingName(std::string_view name) {
  // SameLetters carries the comparison that ignores letter case.
  if (!name.empty() && (name.front() == '+' || name.front() == '-')) name.remove_prefix(1);
  for (const std::string_view known : kBindingNames) {
    if (SameLetters(known, name)) return true;
  }
  return false;
}

}  // namespace

std::span<const std::string_view> ControllerBindingNames() { return kBindingNames; }

std::string CheckControllerMapping(std::string_view value, std::string& normal) {
  const auto refused = [](const std::string& why) {
    return why + " (a mapping is GUID,name,button:input,... as in SDL's controller database)";
  };
  std::vector<std::string_view> fields;
  // The loop always pushes at least one field, so fields.back() below is safe; "a,,b" gives an
  // empty middle field.
  for (std::string_view rest = value;;) {
    const std::size_t comma = rest.find(',');
    fields.push_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // Only one trailing empty field is dropped.
  if (fields.back().empty()) fields.pop_back();  // the database's own lines end with a comma
  if (fields.empty() || fields[0].size() != 32 || !IsHex(fields[0])) {
    return refused(QuotedPrintable(fields.empty() ? "" : fields[0], 40) +
                   " is not a GUID of 32 hex digits");
  }
  // At least the GUID, a name and one more field.
  if (fields.size() < 3 || fields[1].empty()) return refused("no name and bindings");
  for (std::size_t i = 2; i < fields.size(); ++i) {
    const std::string_view field = fields[i];
    const std::size_t colon = field.find(':');
    const std::string_view target = field.substr(0, colon);
    // A field without a colon gets an empty input, which IsInput refuses.
    const std::string_view input =
        colon == std::string_view::npos ? std::string_view() : field.substr(colon + 1);
    // Fields the database adds that are not bindings: the platform, the name's checksum, and
    // hints and versions of the library the line is meant for.
    if (target == "platform" || target == "crc" || target == "hint" || target.starts_with("sdk")) {
      continue;
    }
    if (!IsBindingName(target)) {
      return refused(QuotedPrintable(target, 40) + " is no button or axis the game knows");
    }
    if (!IsInput(input)) {
      return refused(QuotedPrintable(field, 40) + " does not name a button, hat or axis");
    }
  }
  normal = value;
  return {};
}

}  // namespace plontrik
