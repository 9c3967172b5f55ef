#pragma once
// The panels' language: what the command line and the settings file say, and which counts.
#include <optional>
#include <string>
#include <string_view>

#include "platform/language.h"
#include "session/settings.h"

namespace plontrik {

// Takes `--language da|en` or `--language=da|en` at arg, with next its value when it needs one.
// Returns how many arguments it used, 0 when arg is not the option, or -1 with the reason in
// `error` (one line, no program name): a bad value, a missing one, or the option said twice.
int TakeLanguageOption(std::string_view arg, const char* next, std::optional<Language>& chosen,
                       std::string& error);

// The language for this run: the option wins over the settings file, which wins over Danish.
Language LanguageFor(std::optional<Language> option, const Settings& settings);

}  // namespace plontrik
