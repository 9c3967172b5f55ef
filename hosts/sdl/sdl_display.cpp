#include "hosts/sdl/sdl_display.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/printable.h"

namespace plontrik {

namespace {

bool Unset(const char* name) {
  const char* v = std::getenv(name);
  return !v || !*v;
}

// True when SDL_VIDEODRIVER names `driver` among its choices.
bool ChosenDriver(std::string_view driver) {
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  std::string_view list = hint ? hint : "";
  while (!list.empty()) {
    const auto comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    if (item.size() == driver.size() &&
        SDL_strncasecmp(item.data(), driver.data(), item.size()) == 0) {
      return true;
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// Why SDL fell back to a driver that shows nothing.
std::string NoDisplayReason() {
  if (Unset("DISPLAY") && Unset("WAYLAND_DISPLAY")) {
    return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (Unset(name)) continue;
    if (!named.empty()) named += " or ";
    named += std::string(name) + "=" + Printable(std::getenv(name));
  }
  return "no display server answers at " + named;
}

// Looking for a Wayland display without XDG_RUNTIME_DIR (as where there is no desktop at
// all), Wayland's client library prints its own line on stderr before the game can say there
// is no display, in its words. Its log says nothing while SDL looks, and goes to stderr
// afterwards as it did; only then, so a desktop's start loads nothing more.
class QuietWayland {
 public:
  QuietWayland() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (dir && dir[0] == '/') return;
    lib_ = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (lib_) set_ = reinterpret_cast<SetHandler>(dlsym(lib_, "wl_log_set_handler_client"));
    if (set_) set_(&Silent);
  }
  ~QuietWayland() {
    if (set_) set_(&ToStderr);
    if (lib_) dlclose(lib_);
  }
  QuietWayland(const QuietWayland&) = delete;
  QuietWayland& operator=(const QuietWayland&) = delete;

 private:
  using Handler = void (*)(const char*, va_list);
  using SetHandler = void (*)(Handler);
  static void Silent(const char*, va_list) {}
  static void ToStderr(const char* format, va_list args) { std::vfprintf(stderr, format, args); }
  void* lib_ = nullptr;
  SetHandler set_ = nullptr;
};

}  // namespace

bool StartVideo(std::string& why) {
  int video = 0;
  {
    const QuietWayland quiet;
    video = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  if (video != 0) {
    why = SDL_GetError();
    return false;
  }
  // Without a display SDL falls back to a driver that draws into memory: the game would run
  // unseen for ever.
  if (const std::string_view driver = SDL_GetCurrentVideoDriver();
      (driver == "offscreen" || driver == "dummy") && !ChosenDriver(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    why = NoDisplayReason();
    return false;
  }
  return true;
}

std::optional<ViewRect> UsableArea(int display) {
  SDL_Rect usable{};
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 ||
      usable.h <= 0) {
    return std::nullopt;
  }
  return ViewRect{usable.x, usable.y, usable.w, usable.h};
}

}  // namespace plontrik
