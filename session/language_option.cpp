/*
 * Reads the --language option from the command line and settles the run's language from the option
 * and the settings.
 */
#include "session/language_option.h"

namespace plontrik {

int TakeLanguageOption(std::string_view arg, const char* next, std::optional<Language>& chosen,
                       std::string& error) {
  std::string_view value;
  int used = 0;
  if (arg == "--language") {
    if (!next) {
      error = "--language needs da or en";
      return -1;
    }
    value = next;
    used = 2;
  } else if (arg.starts_with("--language=")) {
    // Skips the 11 characters of "--language=", so "--language=en" gives "en" and uses one
    // argument.
    value = arg.substr(11);
    used = 1;
  } else {
    return 0;
  }
  if (chosen) {
    error = "--language given twice";
    return -1;
  }
  // The settings file's own check, so both take and refuse the same values.
  std::string normal;
  const std::string refused = FindSetting("language")->check(value, normal);
  if (!refused.empty()) {
    error = "--language: " + refused;
    return -1;
  }
  // Parsed from the check's normal spelling, not from the raw value.
  chosen = ParseLanguage(normal);
  return used;
}

Language LanguageFor(std::optional<Language> option, const Settings& settings) {
  if (option) return *option;
  if (const auto set = settings.Get("language")) {
    // A setting that does not parse falls through to Danish.
    if (const auto language = ParseLanguage(*set)) return *language;
  }
  return Language::kDanish;
}

}  // namespace plontrik
