#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace plontrik {

// Outside text (a file name, a script line) made safe to echo on a terminal: control bytes,
// bytes that are not UTF-8 and the C1 controls go out as \xNN, and the text
// is cut after `max_chars` characters with "..." to show the cut. Printable UTF-8 (Danish
// letters among them) goes out as it is.
std::string Printable(std::string_view text, std::size_t max_chars = 200);
// The same in single quotes, for messages that name what they refuse ('Bogus' is not ...).
std::string QuotedPrintable(std::string_view text, std::size_t max_chars);

// Whether two words are the same but for the case of ASCII letters: names in settings and
// scripts are matched so.
bool SameLetters(std::string_view a, std::string_view b);

}  // namespace plontrik
