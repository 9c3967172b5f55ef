#pragma once
#include <optional>
#include <string_view>

namespace plontrik {

// The language of the panels' words. It picks which design pictures the host hands the game and
// which key answers the closing panel's question; the rules never see it.
enum class Language : unsigned char { kDanish, kEnglish };

// The settings file's and the command line's word for it: da or en, as written.
inline std::optional<Language> ParseLanguage(std::string_view word) {
  if (word == "da") return Language::kDanish;
  if (word == "en") return Language::kEnglish;
  return std::nullopt;
}

inline std::string_view LanguageCode(Language language) {
  return language == Language::kEnglish ? "en" : "da";
}

}  // namespace plontrik
