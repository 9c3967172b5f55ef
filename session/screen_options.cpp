#include "session/screen_options.h"

#include "platform/frame_view.h"

namespace plontrik {

namespace {
constexpr const char* kAutoScale = "auto";
}  // namespace

int TakeScreenOption(std::string_view arg, const char* next, ScreenOptions& options,
                     std::string& error) {
  // Said twice, or both ways, an option is a slip: which one was meant is not for us to guess.
  if (arg == "--fullscreen" || arg == "--window") {
    const bool fullscreen = arg == "--fullscreen";
    if (options.fullscreen) {
      error = *options.fullscreen == fullscreen ? std::string(arg) + " given twice"
                                                : "--fullscreen and --window both given";
      return -1;
    }
    options.fullscreen = fullscreen;
    return 1;
  }
  if (arg == "--fit") {
    if (options.fit) {
      error = "--fit given twice";
      return -1;
    }
    options.fit = true;
    return 1;
  }
  std::string_view value;
  int used = 0;
  if (arg == "--scale") {
    if (!next) {
      error = "--scale needs a number from 1 to 8";
      return -1;
    }
    value = next;
    used = 2;
  } else if (arg.starts_with("--scale=")) {
    value = arg.substr(8);
    used = 1;
  } else {
    return 0;
  }
  if (options.scale) {
    error = "--scale given twice";
    return -1;
  }
  // The settings file's own check, so both take and refuse the same values.
  std::string normal;
  const std::string refused = FindSetting("scale")->check(value, normal);
  if (!refused.empty()) {
    error = "--scale: " + refused;
    return -1;
  }
  // "auto" asks for the game's own choice, as no scale does.
  options.scale = normal == kAutoScale ? 0 : std::stoi(normal);
  return used;
}

WindowView ViewFor(const ScreenOptions& options, const Settings& settings) {
  WindowView view;
  // "auto", the one word the file takes for the scale, is no number: 0, the game's choice.
  view.scale = options.scale.value_or(settings.Int("scale").value_or(0));
  view.fullscreen = options.fullscreen.value_or(settings.Bool("fullscreen").value_or(false));
  view.fit = options.fit.value_or(settings.Bool("fit").value_or(false));
  return view;
}

void RecordViewChange(Settings& settings, ViewChange change, const WindowView& now) {
  if (change == ViewChange::kScale && now.scale >= kMinScale && now.scale <= kMaxScale) {
    settings.Set("scale", std::to_string(now.scale));
  } else if (change == ViewChange::kAutoScale) {
    settings.Set("scale", kAutoScale);
  } else if (change == ViewChange::kFullscreen) {
    settings.Set("fullscreen", now.fullscreen ? "yes" : "no");
  }
}

// In ASCII: SDL on X11 sets no title beyond ASCII in a program that keeps the C library's
// own locale, as this one does.
std::string NotSavedCaption(Language language) {
  return language == Language::kEnglish ? "Plontrik - the setting was not saved"
                                        : "Plontrik - indstillingen blev ikke gemt";
}

bool NotSaved(SaveResult result) {
  return result == SaveResult::kFailed || result == SaveResult::kKept;
}

}  // namespace plontrik
